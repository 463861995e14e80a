/*
 * Builds the full review page of one session: a top bar over a scrolling body that is either the
 * live review or a dead-link card. ReviewPage listens to the session provider, keeps the latest
 * value and hands a copy of the view to the top bar; the body is swapped only when the reason for
 * a dead link changes. The note block and the exits listen to the same provider themselves, so
 * they follow the session without the page building them again. A replay or random game starts in
 * ReviewExits, which marks itself busy, waits for the game to be opened away from any page and
 * then passes it on to be shown.
 */
#include "features/training/ui/review_page.h"

#include "core/async/fire_and_forget.h"
#include "core/network/api_exception.h"
#include "core/router/locations.h"
#include "core/router/router_provider.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_figure.h"
#include "design/feedback/vl_snackbar.h"
#include "design/layout/vl_layout.h"
#include "design/layout/vl_page_frame.h"
#include "design/layout/vl_scroll_fade.h"
#include "design/nav/vl_back_button.h"
#include "features/training/state/review_providers.h"
#include "features/training/state/train_providers.h"
#include "features/training/ui/game/game_host.h"
#include "features/training/ui/views/note_field.h"
#include "features/training/ui/views/review_body.h"
#include "features/training/ui/views/review_chart.h"
#include "features/training/ui/views/review_lines.h"
#include "features/training/ui/views/review_widgets.h"

#include "design/theme/vl_theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vl {
namespace {

const ReviewStyle& rs() { return vlStyle<ReviewStyle>(); }

// The session's kind, played bars and time; "复盘" without chips until the session is there.
class ReviewTopBar : public ReviewBox {
public:
    ReviewTopBar() : ReviewBox({&VlPalette::surface, std::nullopt, 0, 0, rs().rowPadding}) {
        setObjectName(QStringLiteral("review-topbar"));
    }
    // Rebuilds the bar's whole content for the view. The name hides QWidget::show() inside this
    // class, so a call to show() here needs a view and does not make the widget visible.
    void show(const std::optional<SessionView>& view) {
        _view = view;
        const ReviewStyle& st = rs();
        if (_current) _current->deleteLater();
        auto* back = new VlBackButton(QStringLiteral("/"));
        back->setObjectName(QStringLiteral("review-back-arrow"));
        auto* title = reviewText(view ? reviewTitle(*view) : QStringLiteral("复盘"), st.bodySemi, &VlPalette::text, QStringLiteral("review-topbar-title"), 1);
        QList<QWidget*> chips;
        // The strategy chip goes in before the time, so the time is the last chip in both cases.
        if (view && view->strategy)
            chips << reviewText(QStringLiteral("战法 · ") + view->strategy->name, st.note, &VlPalette::text, QStringLiteral("review-strategy"), 1);
        if (view)
            chips << reviewText(QStringLiteral("%1 根 · %2").arg(view->cursor).arg(mmss(view->elapsedSec)), vlFigureFont({12}), &VlPalette::muted,
                                QStringLiteral("review-time"), 1);
        // Remembered for resizeEvent, and set before the new content goes in: a resize that the
        // content itself causes then compares equal and does not start another rebuild.
        _wide = VlLayout::of(this).width >= st.topBarWide;
        if (_wide) {
            // The chips follow the title with no gap; 4 px stand between the back button and the
            // title and between the two chips.
            QList<QWidget*> row{reviewRow({back, title}, st.gapRow, 1)};
            // The last chip's index is passed on: with a strategy and the time that is 2 - 1 = 1,
            // with the time alone 0. Without a session there are no chips, and the index would be
            // -1, hence the check.
            if (!chips.isEmpty()) row << reviewRow(chips, st.gapRow, int(chips.size()) - 1);
            _current = reviewRow(row, 0, 0);
        } else {
            _current = reviewColumn([&](QVBoxLayout* column) {
                column->addWidget(reviewRow({back, title}, st.gapRow, 1));
                // Without chips the column ends after the title, so no empty, indented second line
                // takes up height.
                if (chips.isEmpty()) return;
                QWidget* wrap = reviewWrap(chips, st.gapSmall, st.gapTiny);
                wrap->setContentsMargins(st.topBarIndent, 0, 0, 0);
                column->addWidget(wrap);
            });
        }
        column()->addWidget(_current);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        ReviewBox::resizeEvent(event);
        // Rebuilds only when the width crosses topBarWide in either direction; resizes within one
        // layout keep the widgets as they are.
        if ((VlLayout::of(this).width >= rs().topBarWide) != _wide) show(_view);
    }
    void paintEvent(QPaintEvent* event) override {
        ReviewBox::paintEvent(event);
        QPainter painter(this);
        // Drawn after the base class has painted, or the box's ground would cover it. The line
        // lies inside the widget, along its bottom edge.
        painter.fillRect(QRectF(0, height() - rs().border, width(), rs().border), VlTheme::of(this).palette().border);
    }

private:
    // What was last shown, kept so that a resize can rebuild the bar without asking for the
    // session again.
    std::optional<SessionView> _view;
    bool _wide = true;
    QPointer<QWidget> _current;
};

// The card for an address that leads to no review. It needs no session data: the reason alone
// picks between two sets of texts, and both offer the same two ways out.
QWidget* deadLinkPage(ReviewPage::DeadReason reason) {
    const ReviewStyle& st = rs();
    const bool notFound = reason == ReviewPage::DeadReason::notFound;
    auto* card = new ReviewBox({&VlPalette::surface, &VlPalette::border, st.border, &ReviewStyle::radiusSmall, st.cardPadding});
    card->setObjectName(QStringLiteral("review-dead"));
    QVBoxLayout* column = card->column();
    column->addWidget(reviewText(notFound ? QStringLiteral("404 · 这一局不在了") : QStringLiteral("404 · 链接里没有对局号"), vlFigureFont({12}), &VlPalette::muted,
                                 QStringLiteral("review-dead-code")));
    column->addSpacing(st.gapRow);
    column->addWidget(reviewText(notFound ? QStringLiteral("服务端里找不到这个局号。") : QStringLiteral("这个地址里没有指明是哪一局。"), st.deadTitle,
                                 &VlPalette::text, QStringLiteral("review-dead-title")));
    column->addSpacing(st.gapRow);
    column->addWidget(reviewText(notFound ? QStringLiteral("链接过期、这一局已被清理，或者它是在别的账号下打的。")
                                          : QStringLiteral("旧链接失效或参数拼错了。局还在你的记录里。"),
                                 st.note, &VlPalette::faint, QStringLiteral("review-dead-why")));
    column->addSpacing(st.gapBox);
    auto* history = new VlButton(VlButtonVariant::focus, QStringLiteral("去看训练记录 →"));
    history->setObjectName(QStringLiteral("review-dead-history"));
    QObject::connect(history, &QPushButton::clicked, history, [] { vlRouter().replace(QStringLiteral("/history")); });
    auto* home = new VlButton(VlButtonVariant::secondary, QStringLiteral("回首页"));
    home->setObjectName(QStringLiteral("review-dead-home"));
    QObject::connect(home, &QPushButton::clicked, home, [] { vlRouter().replace(QStringLiteral("/")); });
    column->addWidget(reviewWrap({history, home}, st.gapSmall, st.gapSmall));
    auto* list = reviewColumn([&](QVBoxLayout* c) {
        c->setContentsMargins(0, st.gapBlock, 0, st.gapBlock);
        c->addWidget(card);
        // Takes up the spare height, so the card keeps its own height at the top.
        c->addStretch(1);
    });
    auto* frame = new VlPageFrame(list, VlPageFrame::unlimited, Qt::AlignTop | Qt::AlignLeft);
    frame->setObjectName(QStringLiteral("review-dead-page"));
    reviewHeightForWidth(frame);
    return vlTransparentScrollArea(frame);
}

// The note of a finished session, made anew when the stored note changes.
class NoteBlock : public QWidget {
public:
    explicit NoteBlock(const QString& sessionId) : _layout(new QVBoxLayout(this)) {
        _layout->setContentsMargins(0, rs().gapBlock, 0, rs().gapEnd);
        reviewHeightForWidth(this);
        _watch = appContainer().listen(
            reviewSessionProvider(sessionId),
            [this](const AsyncValue<SessionView>& value) {
                // Null while there is no session value to show; the key is then empty, just as for
                // a game not yet finished, and the block holds no field.
                const SessionView* view = value.valueOrNull();
                const std::optional<QString> key = view && view->isFinished()
                                                       ? std::optional(QStringLiteral("note-%1-%2").arg(view->sessionId, view->note.value_or(QString())))
                                                       : std::nullopt;
                // Other changes of the session leave the field standing, together with whatever is
                // being typed in it. For session "s1" the key goes from "note-s1-" to
                // "note-s1-abc" once "abc" is stored, and only then is a new field made. A missing
                // note and an empty one give the same key.
                if (key == _key) return;
                _key = key;
                if (_field) _field->deleteLater();
                setVisible(key.has_value());
                if (!key) return;
                _field = new NoteField(view->sessionId, view->note, view->noteMax, false);
                _field->setProperty("noteKey", *key);
                _layout->addWidget(_field);
            },
            true);
    }

private:
    QVBoxLayout* _layout;
    QPointer<QWidget> _field;
    std::optional<QString> _key;
    // Declared last, so it is destroyed first, before the members its callback uses.
    Subscription _watch;
};

// Takes the id rather than a session view, so it can be built while the session is still loading.
QWidget* livePage(const QString& sessionId, const std::optional<QString>& lesson) {
    auto* content = reviewColumn([&](QVBoxLayout* column) {
        // reviewColumn hands over just the layout; its parent widget is the column being built.
        column->parentWidget()->setObjectName(QStringLiteral("review-page-content"));
        column->addWidget(new ReviewBody(sessionId, {QMargins(), new ReviewChart(sessionId), true, true}));
        column->addWidget(new NoteBlock(sessionId));
        column->addWidget(new ReviewExits(sessionId, lesson));
        column->addStretch(1);
    });
    auto* frame = new VlPageFrame(content, VlPageFrame::unlimited, Qt::AlignTop | Qt::AlignLeft);
    frame->setObjectName(QStringLiteral("review-page"));
    reviewHeightForWidth(frame);
    return vlTransparentScrollArea(frame);
}

}  // namespace

ReviewPage::ReviewPage(const QString& sessionId, const std::optional<QString>& lesson, QWidget* parent)
    : QWidget(parent), _sessionId(sessionId), _lesson(lesson), _layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("review-page-root"));
    setAutoFillBackground(false);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    // The bar must be in place before the subscription below: the callback runs show(), which uses
    // _topBar without a check.
    auto* bar = new ReviewTopBar;
    _topBar = bar;
    _layout->addWidget(bar);
    if (!sessionId.isEmpty())
        _sessionWatch = appContainer().listen(
            reviewSessionProvider(sessionId),
            [this](const AsyncValue<SessionView>& value) {
                _session = value;
                show();
            },
            true);
    // Covers the empty id, which has no subscription and gets its dead-link card here. If the
    // callback has already shown the page, this call only refreshes the top bar.
    show();
}

// Tells whether the link is dead; empty means the live page is shown. Loading and failures other
// than a 404 count as live: a 500 or a lost connection does not prove that the session is gone.
std::optional<ReviewPage::DeadReason> ReviewPage::deadReason() const {
    if (_sessionId.isEmpty()) return DeadReason::noId;
    if (!_session.hasError()) return std::nullopt;
    try {
        // The stored error is an exception pointer, so its type can be read only by throwing it
        // again. The hasError() check above has to come first, since rethrowing a null pointer is
        // undefined.
        std::rethrow_exception(_session.error());
    } catch (const ApiException& e) {
        if (e.statusCode() == 404) return DeadReason::notFound;
    } catch (...) {
    }
    return std::nullopt;
}

// Runs on each change of the session: the top bar is refreshed every time, the body only when the
// reason differs. As in the top bar, the name hides QWidget::show().
void ReviewPage::show() {
    const SessionView* view = _sessionId.isEmpty() ? nullptr : _session.valueOrNull();
    // The member is a plain QWidget pointer because ReviewTopBar is local to this source file. The
    // cast holds as long as the constructor's bar is the only widget stored there.
    static_cast<ReviewTopBar*>(_topBar.data())->show(view ? std::optional(*view) : std::nullopt);
    const std::optional<DeadReason> reason = deadReason();
    // Two layers of optional: the outer one is empty until something has been shown, the inner one
    // is empty for the live page. The first call therefore always builds a body; when the session
    // then arrives, empty equals empty and the live page, with its scroll position, stays. A later
    // 404 differs and swaps in the card.
    if (_shownReason && *_shownReason == reason) return;
    _shownReason = reason;
    if (_body) _body->deleteLater();
    _body = reason ? deadLinkPage(*reason) : livePage(_sessionId, _lesson);
    _layout->addWidget(_body, 1);
}

ReviewExits::ReviewExits(const QString& sessionId, const std::optional<QString>& lesson, QWidget* parent)
    : QWidget(parent), _sessionId(sessionId), _lesson(lesson), _layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("review-exits"));
    _layout->setContentsMargins(0, rs().gapBlock, 0, rs().gapLarge);
    reviewHeightForWidth(this);
    // The constructor does not call show() itself: the first set of buttons comes from this
    // callback.
    _sessionWatch = appContainer().listen(
        reviewSessionProvider(sessionId),
        [this](const AsyncValue<SessionView>& value) {
            const SessionView* view = value.valueOrNull();
            // Copied, because show() is also called from run(), long after the value passed in
            // here may have gone. Without a view the next step disappears, while replay and random
            // game stay on offer.
            _view = view ? std::optional(*view) : std::nullopt;
            show();
        },
        true);
}

// Builds all the exits anew from _view and _busy, so a change to either must be followed by a call
// to this.
void ReviewExits::show() {
    const ReviewStyle& st = rs();
    // Deletion has to wait for the event loop: go() is called from the click of a button inside
    // _current, and run() gets here before its first wait. Deleting at once would destroy the
    // button while it is still emitting its signal.
    if (_current) _current->deleteLater();
    const std::optional<ReviewNextStep> next = _view ? std::optional(reviewNextStep(*_view)) : std::nullopt;
    _current = reviewColumn([&](QVBoxLayout* column) {
        if (next) {
            auto* button = new VlButton(VlButtonVariant::tonal, next->label);
            button->setObjectName(QStringLiteral("review-next"));
            button->setEnabled(!_busy);
            connect(button, &QPushButton::clicked, this, [action = next->action] {
                // A copy, since the captured action is const in this lambda; the flag is set on
                // the copy.
                Json launch = action;
                launch["new"] = true;
                vlRouter().push(locationOf(QStringLiteral("/training"), trainingQuery(launch)));
            });
            column->addWidget(button);
            column->addSpacing(st.gapRow);
            auto* hint = reviewText(next->hint, st.note, &VlPalette::faint, QStringLiteral("review-next-hint"));
            hint->setAlignment(Qt::AlignHCenter);
            column->addWidget(hint);
            column->addSpacing(st.gapSmall);
        }
        if (const ReviewLessonLinks links = appContainer().read(reviewLessonLinksProvider)) {
            // An empty lesson is treated like none.
            const bool hasLesson = _lesson && !_lesson->isEmpty();
            ReviewLessonAsk ask{_sessionId, hasLesson ? _lesson : std::nullopt, true, _view, nullptr};
            // The gap travels with the request instead of being added to the column here, so when
            // no link comes back no stray gap is left.
            ask.gapBelow = st.gapSmall;
            if (QWidget* link = links(ask)) {
                link->setObjectName(QStringLiteral("review-learn"));
                column->addWidget(link, 0, Qt::AlignLeft);
            }
        }
        auto* same = new VlButton(VlButtonVariant::focus, _busy ? QStringLiteral("…") : QStringLiteral("重打 · 同一只票"));
        same->setObjectName(QStringLiteral("review-same"));
        same->setEnabled(!_busy);
        connect(same, &QPushButton::clicked, this, [this] { go(true, QString()); });
        // Decides where the replay button goes. Normally it has a line of its own and the random
        // game shares the last row with the way back; when the next step is modeOnly there is no
        // random game, and the replay button takes that left half instead.
        const bool modeOnly = next && next->modeOnly;
        if (!modeOnly) {
            column->addWidget(same);
            column->addSpacing(st.gapSmall);
        }
        QWidget* left = same;
        if (!modeOnly) {
            // Without a loaded session its mode is unknown, so the random game falls back to
            // blind_a.
            const QString mode = _view ? _view->mode : QStringLiteral("blind_a");
            auto* random = new VlButton(VlButtonVariant::secondary, QStringLiteral("随机换一局新的"));
            random->setObjectName(QStringLiteral("review-new"));
            random->setEnabled(!_busy);
            connect(random, &QPushButton::clicked, this, [this, mode] { go(false, mode); });
            left = random;
        }
        // Not disabled while busy, unlike the others: the trainee can leave while a game is being
        // opened.
        auto* back = new VlButton(VlButtonVariant::secondary, QStringLiteral("回记录"));
        back->setObjectName(QStringLiteral("review-back"));
        connect(back, &QPushButton::clicked, this, [] { vlRouter().go(QStringLiteral("/history")); });
        auto* row = new QWidget;
        auto* halves = new QHBoxLayout(row);
        halves->setContentsMargins(0, 0, 0, 0);
        halves->setSpacing(st.gapSmall);
        halves->addWidget(left, 1);
        halves->addWidget(back, 1);
        column->addWidget(row);
    });
    _layout->addWidget(_current);
}

void ReviewExits::go(bool replay, QString mode) {
    // The buttons are also disabled while busy, but this check is what guarantees one action at a
    // time. run() sets the flag before it first waits, so a second call finds it set.
    if (_busy) return;
    fireAndForget(run(replay, std::move(mode)), QStringLiteral("open a game from the review"));
}

// The replay or new game runs on a game of its own, handed to the training page shown next: a
// refusal or a lost answer lands in that game's state, which the training page shows.
QCoro::Task<void> ReviewExits::run(bool replay, QString mode) {
    // The token and the origin are taken before the wait and live in the coroutine's own frame, so
    // they remain usable if this widget goes away meanwhile.
    const CancelToken task = _action.start();
    const AskedFrom asked = askedFrom(this);
    _busy = true;
    // Shows the buttons switched off and "…" on the replay button before the request goes out.
    show();
    QCoro::Task<GameOpenedAway> open = openGameAway(replay ? std::optional<QString>(_sessionId) : std::nullopt, std::move(mode));
    GameOpenedAway game = co_await std::move(open);
    // The game opened is shown whatever became of these buttons (a review read again builds them
    // anew), but only while the trainee is still on this review.
    showGameOpenedAway(std::move(game), asked, false);
    // Members may be touched only past this check: the widget may have been replaced during the
    // wait, and then there is nothing left here to switch back on.
    if (task->isCancelled()) co_return;
    _busy = false;
    show();
}

}  // namespace vl
