#include "features/training/ui/views/note_field.h"

#include "core/async/fire_and_forget.h"
#include "core/auth/auth_controller.h"
#include "core/auth/identity_world.h"
#include "core/network/failure_policy.h"
#include "design/controls/vl_button.h"
#include "design/feedback/vl_snackbar.h"
#include "design/feedback/vl_write_teller.h"
#include "design/nav/vl_sign_in.h"
#include "design/theme/vl_theme.h"
#include "features/training/data/train_repository.h"
#include "features/training/state/lost_answer.h"
#include "features/training/state/train_providers.h"
#include "features/training/ui/views/review_lines.h"
#include "features/training/ui/views/review_widgets.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace vl {
namespace {

QCoro::Task<void> sendNote(std::shared_ptr<TrainRepository> repository, QString sessionId, QString text) {
    QCoro::Task<std::optional<QString>> save = repository->saveNote(sessionId, text);
    co_await std::move(save);
}

// Whether the server holds `text` as the game's note; nothing while it cannot be read.
QCoro::Task<std::optional<bool>> noteHeld(std::shared_ptr<TrainRepository> repository, QString sessionId, QString text) {
    QCoro::Task<std::optional<SessionView>> read = readHeldSession(repository, sessionId);
    const std::optional<SessionView> held = co_await std::move(read);
    if (!held) co_return std::nullopt;
    co_return held->note.value_or(QString()).trimmed() == text.trimmed();
}

QCoro::Task<void> sendPin(std::shared_ptr<FocusActions> actions, bool pin, QString sessionId) {
    if (pin) {
        QCoro::Task<TrainFocus> write = actions->pin(sessionId);
        co_await std::move(write);
    } else {
        QCoro::Task<void> write = actions->clear();
        co_await std::move(write);
    }
}

// A note whose field has gone (the review was left) or moved on to another game: what came of it
// is told where the trainee is, to the one who wrote it, and a failure keeps the text for 重试.
void tellNoteAway(QPointer<VlSnackbarHost> host, const QString& account, std::shared_ptr<TrainRepository> repository,
                  const QString& sessionId, const QString& text, std::exception_ptr failure) {
    if (appContainer().notifier(authControllerProvider).account() != account) return;
    VlWrite again = [repository, sessionId, text] { return sendNote(repository, sessionId, text); };
    WriteReadBack readBack = [repository, sessionId, text] { return noteHeld(repository, sessionId, text); };
    fireAndForget(vlTellWrite(std::move(host), writes::saveNote(text), std::move(failure), std::move(again), std::move(readBack)),
                  QStringLiteral("tell a note's save"));
}

const ReviewStyle& rs() { return vlStyle<ReviewStyle>(); }

QWidget* guestNotice(QWidget* context) {
    const ReviewStyle& st = rs();
    auto* box = new ReviewBox({&VlPalette::surface2, &VlPalette::border, st.border, &ReviewStyle::radiusSmall, st.boxPadding});
    box->setObjectName(QStringLiteral("note-guest"));
    box->column()->addWidget(reviewText(QStringLiteral("这一局已记在本机的游客名下，登录时会并进你的账号"), st.body, &VlPalette::text));
    box->column()->addSpacing(st.gapTiny);
    box->column()->addWidget(reviewText(QStringLiteral("记笔记、看训练记录和画像要登录（微信扫码，几秒钟）"), st.note, &VlPalette::muted));
    box->column()->addSpacing(st.gapSmall);
    auto* login = new VlButton(VlButtonVariant::tonal, QStringLiteral("登录"));
    login->setObjectName(QStringLiteral("note-guest-login"));
    QObject::connect(login, &QPushButton::clicked, login,
                     [context] { fireAndForget(vlShowSignIn(context), QStringLiteral("sign-in from the note")); });
    box->column()->addWidget(login, 0, Qt::AlignLeft);
    return box;
}

// A frameless line edit on the tile surface, its text in the primary ink.
class NoteEdit : public ReviewBox {
public:
    NoteEdit() : ReviewBox({&VlPalette::surface2, &VlPalette::border, rs().border, &ReviewStyle::radiusSmall, rs().rowPadding}) {
        edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("note-input"));
        edit->setAccessibleName(QStringLiteral("这一局最该记住的一件事"));
        edit->setFrame(false);
        edit->setFont(rs().body);
        edit->setAttribute(Qt::WA_MacShowFocusRect, false);
        edit->setStyleSheet(QStringLiteral("background: transparent;"));
        column()->addWidget(edit);
        colour();
        vlWatchStyles(this, [this] { colour(); });
    }
    QLineEdit* edit;

private:
    void colour() {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Text, VlTheme::of(this).palette().text);
        edit->setPalette(palette);
    }
};

QString failureText(std::exception_ptr error, const QString& login, const QString& other) {
    return needsLogin(error) ? login : other;
}

}  // namespace

NoteField::NoteField(const QString& sessionId, const std::optional<QString>& note, int noteMax, bool focus, QWidget* parent)
    : QWidget(parent), _sessionId(sessionId), _note(note), _noteMax(noteMax), _focus(focus), _layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("note-field"));
    _layout->setContentsMargins(0, 0, 0, 0);
    reviewHeightForWidth(this);
    _authWatch = appContainer().listen(identityStepProvider, [this](const IdentityStep& step) { followIdentity(step); });
    showIdentity(appContainer().read(signedInIdentity()).first);
}

// What a change of who is signed in does here is what the identity table carries: an expiry leaves
// the editor with its draft, its saved note and a save's answer, and the same account back finds
// them so; a guest signing in, or a world that starts over, gets the field anew.
void NoteField::followIdentity(const IdentityStep& step) {
    if (step.carry().world && _edit) return;
    showIdentity(appContainer().read(signedInIdentity()).first);
}

// What was said and saved here belongs to the identity that did it. A save under way is dropped,
// and so is a failure; the stored note stays only for its own account signing in again (a lapsed
// sign-in renewed), whose editor then shows it rather than the note from before it.
void NoteField::showIdentity(bool signedIn) {
    _saving.cancel();
    _busy = false;
    _error.reset();
    if (signedIn && (_savedBy.isEmpty() || _savedBy != appContainer().notifier(authControllerProvider).account())) forgetSaved();
    if (_current) _current->deleteLater();
    _pin = nullptr;  // it goes with the part it sits in
    _edit = nullptr;
    _saveButton = nullptr;
    _status = nullptr;
    _failure = nullptr;
    _current = signedIn ? buildEditor() : guestNotice(this);
    _layout->addWidget(_current);
}

QWidget* NoteField::buildEditor() {
    const ReviewStyle& st = rs();
    return reviewColumn([&](QVBoxLayout* column) {
        column->addWidget(reviewText(QStringLiteral("这一局最该记住的一件事"), st.bodySemi, &VlPalette::muted));
        column->addSpacing(st.gapTiny);
        column->addWidget(reviewText(QStringLiteral("例：不要在均线下方抄底"), st.body, &VlPalette::faint, {}, 2));
        column->addSpacing(st.gapRow);
        auto* field = new NoteEdit;
        _edit = field->edit;
        setEditorText(clipNote(_saved.value_or(_note.value_or(QString())), _noteMax));
        connect(_edit, &QLineEdit::textEdited, this, [this] { clipToMax(); });
        connect(_edit, &QLineEdit::returnPressed, this, [this] { save(); });
        _saveButton = new VlButton(VlButtonVariant::tonal, QStringLiteral("记下"));
        _saveButton->setObjectName(QStringLiteral("note-save"));
        connect(_saveButton, &QPushButton::clicked, this, [this] { save(); });
        column->addWidget(reviewRow({field, _saveButton}, st.gapSmall, 0));
        _status = reviewText(QString(), st.note, &VlPalette::muted, QStringLiteral("note-status"));
        _failure = reviewText(QString(), st.note, vlErrorRole, QStringLiteral("note-error"));
        for (VlTextLabel* line : {_status, _failure}) {
            line->setContentsMargins(0, st.gapTiny, 0, 0);
            column->addWidget(line);
        }
        auto* pinSlot = new QWidget;
        pinSlot->setObjectName(QStringLiteral("note-pin-slot"));
        auto* pinLayout = new QVBoxLayout(pinSlot);
        pinLayout->setContentsMargins(0, 0, 0, 0);
        column->addWidget(pinSlot);
        refresh();  // the focus comes only with a change of `focus` to true (setInputs), never with a build
    });
}

void NoteField::refresh() {
    if (!_edit) return;
    _edit->setEnabled(!_busy);
    _saveButton->setText(_busy ? QStringLiteral("…") : QStringLiteral("记下"));
    _saveButton->setEnabled(!_busy);
    _failure->setText(_error.value_or(QString()));
    _failure->setVisible(_error.has_value());
    _status->setText(_savedTold ? *_savedTold : _saved && _saved->isEmpty() ? QStringLiteral("已清掉") : QStringLiteral("记下了"));
    _status->setVisible(!_error && _saved);
    const bool pinShown = !_saved.value_or(_note.value_or(QString())).trimmed().isEmpty();
    QWidget* slot = _status->parentWidget()->findChild<QWidget*>(QStringLiteral("note-pin-slot"));
    if (!slot) return;
    if (pinShown && !_pin) {
        _pin = new NotePinRow(_sessionId);
        slot->layout()->addWidget(_pin);
    } else if (!pinShown && _pin) {
        _pin->deleteLater();
        _pin = nullptr;
    }
}

// The field refuses what goes past the maximum, whichever way it came in; what was there stays.
void NoteField::clipToMax() {
    if (noteLength(_edit->text()) > _noteMax) {
        const NoteFit fit = fitNoteEdit(_shown, _edit->text(), _noteMax);
        _edit->setText(fit.text);
        _edit->setCursorPosition(fit.cursor);
    }
    _shown = _edit->text();
}

void NoteField::setEditorText(const QString& text) {
    _edit->setText(text);
    _shown = text;
}

void NoteField::setInputs(const QString& sessionId, const std::optional<QString>& note, int noteMax, bool focus) {
    const bool changed = sessionId != _sessionId || note != _note;
    const bool focusNow = focus && !_focus;
    _noteMax = noteMax;
    _focus = focus;
    if (changed) {
        _saving.cancel();  // an answer for the earlier session has no place here
        _sessionId = sessionId;
        _note = note;
        forgetSaved();
        _error.reset();
        _busy = false;
        if (_pin) _pin->deleteLater();
        _pin = nullptr;
        if (_edit) setEditorText(clipNote(note.value_or(QString()), _noteMax));
        refresh();
    }
    if (focusNow && _edit) _edit->setFocus();
}

void NoteField::forgetSaved() {
    _saved.reset();
    _savedTold.reset();
    _savedBy.clear();
}

void NoteField::save() {
    if (_busy || !_edit) return;
    fireAndForget(run(_sessionId, _edit->text()), QStringLiteral("save a session note"));
}

QCoro::Task<void> NoteField::run(QString sessionId, QString text) {
    const CancelToken task = _saving.start();
    const QString account = appContainer().notifier(authControllerProvider).account();
    const QPointer<VlSnackbarHost> host = VlSnackbarHost::of(this);
    _busy = true;
    _error.reset();
    _savedTold.reset();
    refresh();
    std::optional<QString> stored;
    std::exception_ptr failure;
    std::shared_ptr<TrainRepository> repository = appContainer().read(trainRepositoryProvider);
    try {
        QCoro::Task<std::optional<QString>> save = repository->saveNote(sessionId, text);
        stored = co_await save;
    } catch (...) {
        failure = std::current_exception();
    }
    if (task->isCancelled() || sessionId != _sessionId) {
        tellNoteAway(host, account, repository, sessionId, text, failure);
        co_return;
    }
    // An answer lost may hide a note the server stored: the session read again says which.
    std::optional<SessionView> held;
    const bool lost = failure && answerMayBeLost(failure);
    if (lost) {
        QCoro::Task<std::optional<SessionView>> reread = readHeldSession(repository, sessionId);
        held = co_await reread;
        if (task->isCancelled() || sessionId != _sessionId) {
            tellNoteAway(host, account, repository, sessionId, text, failure);
            co_return;
        }
    }
    _busy = false;
    if (held) {
        const bool storedNow = held->note.value_or(QString()).trimmed() == text.trimmed();
        if (storedNow) {
            _saved = held->note.value_or(QString());
            _savedBy = account;
            _savedTold = lostAnswerCause(failure) + QStringLiteral(" —— 这一条已经记下了");
            if (_edit) setEditorText(*_saved);
        } else {
            _error = lostAnswerCause(failure) + QStringLiteral(" —— 这一条没有记下，可以再记一次");
        }
    } else if (lost) {
        _error = lostAnswerCause(failure) + QStringLiteral(" —— 还不知道记没记下，可以再点一次「记下」");
    } else if (failure) {
        _error = failureText(failure, QStringLiteral("登录已失效，重新登录后再记"), QStringLiteral("没存上，再试一次"));
    } else {
        _saved = stored.value_or(QString());
        _savedBy = account;
        if (_edit) setEditorText(*_saved);
    }
    refresh();
}

NotePinRow::NotePinRow(const QString& sessionId, QWidget* parent)
    : QWidget(parent), _sessionId(sessionId), _layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("note-pin"));
    _layout->setContentsMargins(0, rs().gapRow, 0, 0);
    _focusWatch = appContainer().listen(
        focusProvider,
        [this](const AsyncValue<std::optional<TrainFocus>>& focus) {
            // Kept after a failed read on purpose: the row is a toggle, and its two faces send
            // opposite writes. Dropping to "not pinned" would offer "设为在练的" over a note the
            // server still holds pinned; the last answer the server gave is the truer guess.
            const std::optional<TrainFocus>* value = focus.valueKeptAfterFailure();
            _pinned = value && *value && (*value)->sessionId == _sessionId;
            show();
        },
        true);
}

void NotePinRow::show() {
    const ReviewStyle& st = rs();
    if (_current) _current->deleteLater();
    const VlColorRole colour = _pinned ? &VlPalette::accent : &VlPalette::faint;
    const QString label = _busy ? QStringLiteral("…") : _pinned ? QStringLiteral("不练了") : QStringLiteral("设为在练的");
    auto* button = new VlButton(_pinned ? VlButtonVariant::tertiary : VlButtonVariant::secondary, label);
    button->setObjectName(QStringLiteral("note-pin-button"));
    button->setEnabled(!_busy);
    const bool pin = !_pinned;
    connect(button, &QPushButton::clicked, this, [this, pin] { fireAndForget(run(pin), QStringLiteral("pin a session note")); });
    QWidget* icon = _pinned ? reviewIcon(QStringLiteral("push_pin"), st.iconPin, colour)
                            : reviewOutlinedIcon(QStringLiteral("push_pin"), st.iconPin, colour);
    icon->setObjectName(QStringLiteral("note-pin-icon"));
    QList<QWidget*> parts{icon,
                          reviewText(_pinned ? QStringLiteral("接下来每一局都摆在下单按钮上方") : QStringLiteral("把这一条带进接下来每一局"),
                                     st.note, colour, QStringLiteral("note-pin-text"), 2),
                          button};
    if (_error) parts << reviewText(*_error, st.note, vlErrorRole, QStringLiteral("note-pin-error"), 2);
    _current = reviewRow(parts, st.gapTiny, 1);
    _layout->addWidget(_current);
}

QCoro::Task<void> NotePinRow::run(bool pin) {
    if (_busy) co_return;
    const CancelToken task = _running.start();
    const QString sessionId = _sessionId;
    const QPointer<VlSnackbarHost> host = VlSnackbarHost::of(this);
    const QString account = appContainer().notifier(authControllerProvider).account();
    _busy = true;
    _error.reset();
    show();
    std::exception_ptr failure;
    std::shared_ptr<FocusActions> actions = appContainer().read(focusActionsProvider);
    try {
        if (pin) {
            QCoro::Task<TrainFocus> write = actions->pin(sessionId);
            co_await write;
        } else {
            QCoro::Task<void> write = actions->clear();
            co_await write;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    WriteReadBack readBack = [actions, pin, sessionId] { return actions->held(pin, sessionId); };
    if (task->isCancelled() || sessionId != _sessionId) {
        // The review was left: what came of the pin is told where the trainee is.
        if (appContainer().notifier(authControllerProvider).account() == account) {
            VlWrite again = [actions, pin, sessionId] { return sendPin(actions, pin, sessionId); };
            fireAndForget(vlTellWrite(host, writes::pinNote(pin), failure, std::move(again), readBack), QStringLiteral("tell a pin"));
        }
        co_return;
    }
    std::optional<WriteOutcome> lost;
    if (failure && writeAnswerMayBeLost(failure)) {
        // The server may have made the pin: what it holds is read, and the row shows it.
        QCoro::Task<WriteOutcome> settled = settleFailedWrite(writes::pinNote(pin), failure, readBack);
        lost = co_await std::move(settled);
        if (task->isCancelled() || sessionId != _sessionId) {
            if (appContainer().notifier(authControllerProvider).account() == account) {
                VlWrite again = [actions, pin, sessionId] { return sendPin(actions, pin, sessionId); };
                vlTellOutcome(host, writes::pinNote(pin), *lost, std::move(again), readBack);
            }
            co_return;
        }
    }
    _busy = false;
    if (lost && lost->kind == WriteOutcome::Kind::unknown) _error = lost->text;
    else if (failure && !(lost && lost->done()))
        _error = failureText(failure, QStringLiteral("登录已失效，重新登录后再钉"), QStringLiteral("没成功，再试一次"));
    show();
}

}  // namespace vl
