#include "design/feedback/vl_async_view.h"

#include "core/network/failure_message.h"
#include "core/network/failure_policy.h"
#include "design/controls/vl_button.h"
#include "design/layout/vl_scroll_fade.h"
#include "design/feedback/vl_pull_to_refresh.h"
#include "design/feedback/vl_spinner.h"
#include "design/theme/vl_feedback_styles.h"
#include "design/controls/vl_text_label.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vl {

namespace {

std::function<void(QWidget*)>& loginHandler() {
    static std::function<void(QWidget*)> handler;
    return handler;
}

// Whether the view asks for all the height it can get: by its size policy, or by a layout that
// holds such a child (a list that scrolls, a stretch).
bool growsDown(const QWidget* view) {
    const QSizePolicy policy = view->sizePolicy();
    if (policy.verticalPolicy() & QSizePolicy::ExpandFlag) return true;
    return (policy.verticalPolicy() & QSizePolicy::GrowFlag) && view->layout() &&
           (view->layout()->expandingDirections() & Qt::Vertical);
}

}  // namespace

QPushButton* vlAsyncActionButton(const std::exception_ptr& error, const std::function<void()>& onRetry, bool reloading,
                                 const QString& loginKey, const QString& retryKey, std::function<void()> login) {
    if (needsLogin(error)) {
        auto* button = new VlButton(VlButtonVariant::tonal, QStringLiteral("去登录"));
        button->setObjectName(loginKey);
        QObject::connect(button, &QPushButton::clicked, button, [login = std::move(login)] { login(); });
        return button;
    }
    auto* retry = new VlButton(VlButtonVariant::tonal, reloading ? QStringLiteral("重试中…") : QStringLiteral("重试"));
    retry->setObjectName(retryKey);
    retry->setEnabled(static_cast<bool>(onRetry));
    if (onRetry) QObject::connect(retry, &QPushButton::clicked, retry, [onRetry] { onRetry(); });
    return retry;
}

// ---- note over kept data ----

VlAsyncStaleNote::VlAsyncStaleNote(std::exception_ptr error, std::function<void()> onRetry, bool reloading,
                                   const QString& label, QWidget* parent)
    : VlCard(false, parent) {
    setObjectName(QStringLiteral("async-stale-note"));
    const VlAsyncViewStyle& st = vlStyle<VlAsyncViewStyle>();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(st.stalePadding);
    row->setSpacing(st.staleGap);
    auto* text = new VlTextLabel(label + QStringLiteral("没刷新成功：") + failureMessage(error) +
                                     QStringLiteral(" —— 下面是上次取到的。"),
                                 st.noteFont, &VlPalette::muted, st.messageMaxLines);
    text->setObjectName(QStringLiteral("async-stale-text"));
    row->addWidget(text, 1, Qt::AlignVCenter);
    row->addWidget(vlAsyncActionButton(error, onRetry, reloading, QStringLiteral("async-stale-login"),
                                       QStringLiteral("async-stale-retry"), [this] { emit loginRequested(); }),
                   0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
}

// ---- error card ----

VlAsyncErrorCard::VlAsyncErrorCard(std::exception_ptr error, std::function<void()> onRetry, bool reloading,
                                   const QString& label, const std::optional<QString>& note, QWidget* parent)
    : VlCard(false, parent) {
    setObjectName(QStringLiteral("async-error-card"));
    const VlAsyncViewStyle& st = vlStyle<VlAsyncViewStyle>();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(vlStyle<VlCardStyle>().padding);
    column->setSpacing(0);

    auto* code = new VlTextLabel(apiErrorCode(error), st.codeFont, &VlPalette::faint);
    code->setObjectName(QStringLiteral("async-error-code"));
    column->addWidget(code);
    column->addSpacing(st.gapAfterCode);

    const QString message = failureMessage(error);
    auto* text = new VlTextLabel(label.isEmpty() ? message : label + QStringLiteral("没取到：") + message,
                                 st.messageFont, &VlPalette::text, st.messageMaxLines);
    text->setObjectName(QStringLiteral("async-error-text"));
    column->addWidget(text);
    column->addSpacing(st.gapAfterMessage);

    auto* noteLabel = new VlTextLabel(
        note.value_or(QStringLiteral("这一下只是没取到，没有改动任何东西 —— 重试就行。")), st.noteFont,
        &VlPalette::muted);
    noteLabel->setObjectName(QStringLiteral("async-error-note"));
    column->addWidget(noteLabel);
    column->addSpacing(st.gapAfterNote);

    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(vlAsyncActionButton(error, onRetry, reloading, QStringLiteral("async-error-login"),
                                       QStringLiteral("async-error-retry"), [this] { emit loginRequested(); }));
    row->addStretch(1);
    column->addLayout(row);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
}

// ---- view ----

VlAsyncView::VlAsyncView(QWidget* parent) : QWidget(parent), _layout(new QVBoxLayout(this)) {
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    vlRebuildOnThemeChange(this, [this] { rebuildData(); });
}

void VlAsyncView::rebuildData() {
    if (_shown != Shown::data || !_data) return;
    QWidget* built = build(nullptr);
    if (!built) return;
    _dataView = built;
    replace(built, Shown::data);
}

// A builder may read a value that changes while it builds, and the page then shows the newer
// state from inside the build. The build runs on its own copy of the builder, which the newer
// state replaces, and what it built gives way to the newer state: none is returned then.
QWidget* VlAsyncView::build(QWidget* existing) {
    const DataBuilder data = _data;
    const int generation = ++_generation;
    QWidget* built = data ? data(existing) : nullptr;
    if (generation != _generation) {
        if (built && built != _current && !built->parent()) built->deleteLater();
        return nullptr;
    }
    return built ? built : new QWidget();
}

void VlAsyncView::setLoginHandler(std::function<void(QWidget*)> handler) { loginHandler() = std::move(handler); }

void VlAsyncView::setState(const VlAsyncState& state) {
    ++_generation;
    showStaleNote(state);
    if (state.hasData) {
        QWidget* built = build(_dataView);
        if (!built) return;  // a newer state was shown while this one was built
        if (built == _dataView && _shown == Shown::data) return;  // updated in place
        _dataView = built;
        replace(built, Shown::data);
        return;
    }
    if (state.error) {
        auto* card = new VlAsyncErrorCard(state.error, _onRetry, state.isReloading, _label, _note);
        connect(card, &VlAsyncErrorCard::loginRequested, this, &VlAsyncView::requestLogin);
        // In a list that scrolls the card keeps the spacer above it, as the spinner does.
        replace(wrap(card, vlStyle<VlAsyncViewStyle>().padding, true), Shown::error);
        return;
    }
    if (_shown == Shown::loading) return;  // keep the running placeholder
    if (_loading) {
        replace(wrap(_loading(), 0, false), Shown::loading);
        return;
    }
    auto* spinnerBox = new QWidget();
    auto* box = new QHBoxLayout(spinnerBox);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new VlSpinner(), 0, Qt::AlignCenter);
    replace(wrap(spinnerBox, vlStyle<VlAsyncViewStyle>().padding, true), Shown::loading);
}

void VlAsyncView::requestLogin() {
    emit loginRequested();
    if (loginHandler()) loginHandler()(this);
}

// Built anew on every state, so its retry label follows the reload; kept above the data.
void VlAsyncView::showStaleNote(const VlAsyncState& state) {
    if (_staleNote) {
        // Out of the tree at once; deleted later, as its button may be what asked for this state.
        _staleNote->hide();
        _staleNote->setParent(nullptr);
        _staleNote->deleteLater();
        _staleNote = nullptr;
    }
    if (!state.hasData || !state.error) return;
    auto* note = new VlAsyncStaleNote(state.error, _onRetry, state.isReloading, _label);
    connect(note, &VlAsyncStaleNote::loginRequested, this, &VlAsyncView::requestLogin);
    auto* holder = new QWidget();
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, vlStyle<VlAsyncViewStyle>().staleGap);
    column->addWidget(note);
    _staleNote = holder;
    _layout->insertWidget(0, holder);
}

QWidget* VlAsyncView::wrap(QWidget* view, int padding, bool spacer) {
    // The given padding on every side, wherever the view sits on its page.
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(0);
    layout->addWidget(view);
    if (_scrollable && spacer) layout->insertSpacing(0, vlStyle<VlAsyncViewStyle>().padding);
    const bool fill = view->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag;
    if (!fill) layout->addStretch(1);
    if (!_scrollable) return content;

    QScrollArea* area = vlTransparentScrollArea(content);
    if (!_onPull) return area;
    // The pull takes the list's place, and with it the list's wish to fill the view.
    auto* pull = new VlPullToRefresh(area, _onPull);
    pull->setSizePolicy(area->sizePolicy());
    return pull;
}

void VlAsyncView::replace(QWidget* view, Shown shown) {
    if (_current && _current != view) {
        // The data view is kept for the builder only while it is on show.
        if (_current == _dataView && shown != Shown::data) _dataView = nullptr;
        _current->hide();
        _current->deleteLater();
    }
    _current = view;
    _shown = shown;
    // Content that does not ask to grow keeps its own height at the top, rather than being
    // stretched over a short page.
    _layout->addWidget(view, 0, growsDown(view) ? Qt::Alignment() : Qt::AlignTop);
    view->show();
}

}  // namespace vl
