/*
 * Builds the sign-in view in its two shapes and ties it to the login controller. Both shapes have
 * the side column, which a subscription feeds with the controller's states. The dialog stacks it
 * with the notes and needs nothing more; the page adds a card, and arrange() puts the two below or
 * beside each other as VlLayout reports a narrow window or not. The first show event asks the
 * controller to start, and the card's button asks it to open the authorisation page.
 */
#include "features/auth/ui/login_body.h"

#include "core/state/providers.h"
#include "features/auth/state/wechat_login_controller.h"

#include "core/async/fire_and_forget.h"
#include "core/router/router_provider.h"
#include "core/storage/storage_providers.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_paragraph.h"
#include "design/layout/vl_layout.h"
#include "design/theme/vl_drawn_marks.h"
#include "design/controls/vl_text_label.h"
#include "features/auth/ui/login_box.h"
#include "features/auth/ui/login_side_column.h"
#include "features/auth/ui/login_style.h"
#include "features/auth/ui/login_targets.h"

#include <QBoxLayout>

namespace vl {
namespace {

// Uses nothing of the widget, so it may outlive the body whose button started it. The result is
// dropped because the controller puts a browser that did not open into its hint, which arrives
// with the state.
QCoro::Task<void> openAuthorizePage() {
    co_await appContainer().notifier(wechatLoginControllerProvider).openAuthorizePage();
}

}  // namespace

// Returned without a parent; the layout it is added to places it in the widget tree.
QWidget* vlLoginLegalNote() {
    auto* note = vlParagraph(QStringLiteral("登录即表示同意《用户协议》与《隐私政策》。本应用不提供投资建议，"
                                            "训练数据来自公开历史行情，仅用于练习。"),
                             vlStyle<LoginStyle>().noteParagraph, &VlPalette::muted);
    note->setObjectName(QStringLiteral("login-legal"));
    return note;
}

QWidget* vlLoginRunOnlyNote() {
    // Callers test for null and add the gap together with the note, so its absence leaves no empty
    // space.
    if (appContainer().read(tokenStoreProvider)->keepsTokens()) return nullptr;
    auto* note = new VlTextLabel(QStringLiteral("这台电脑上没有可用的系统凭据存储，登录只在这次运行有效，下次打开要重新登录。"),
                                 vlStyle<LoginStyle>().noteFont, &VlPalette::muted);
    note->setObjectName(QStringLiteral("login-run-only"));
    return note;
}

LoginBody::LoginBody(bool inDialog, std::optional<QString> from, QWidget* parent)
    : QWidget(parent), _inDialog(inDialog), _from(std::move(from)) {
    setObjectName(QStringLiteral("login-body"));
    // Must exist before the subscription below, whose callback uses it unchecked.
    _side = new LoginSideColumn(inDialog);
    // Holding the subscription also keeps the auto-disposed controller alive for as long as this
    // body exists.
    _login = appContainer().listen(
        wechatLoginControllerProvider, [this](const WechatLoginState& state) { _side->showState(state); }, true);

    if (inDialog) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(_side);
        column->addSpacing(vlStyle<LoginStyle>().gapLarge);
        if (QWidget* runOnly = vlLoginRunOnlyNote()) {
            column->addWidget(runOnly);
            column->addSpacing(vlStyle<LoginStyle>().gap);
        }
        column->addWidget(vlLoginLegalNote());
        // The dialog has neither _card nor _layout, so arrange() must not run for it; showEvent()
        // makes the same distinction.
        return;
    }
    _card = buildCard();
    _layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(vlStyle<LoginStyle>().columnGap);
    arrange(VlLayout::of(this).narrow);
    VlLayout::watch(this, [this](const VlLayout& layout) { arrange(layout.narrow); });
}

void LoginBody::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Asked again because the body may have been placed in another window since it was
    // constructed.
    if (!_inDialog) arrange(VlLayout::of(this).narrow);
    // A widget hidden and shown again gets another show event; without the flag that would replace
    // the ticket on display with a new one.
    if (_started) return;
    _started = true;
    // After the first frame, as the page shows: a ticket is created unless one is being resumed.
    _start.startAfter(0, [] {
        fireAndForget(appContainer().notifier(wechatLoginControllerProvider).ensureStarted(),
                      QStringLiteral("start the sign-in"));
    });
}

void LoginBody::arrange(bool narrow) {
    // _narrow is empty at first, so the first call lays out either way. After that only a change
    // does any work, which lets the constructor, the watcher and showEvent() all call this freely.
    if (_narrow == narrow) return;
    _narrow = narrow;
    while (QLayoutItem* item = _layout->takeAt(0)) delete item;  // the widgets stay
    if (narrow) {
        _layout->setDirection(QBoxLayout::TopToBottom);
        // setFixedWidth() in the wide layout sets both the minimum and the maximum; both must be
        // undone, or the column would keep its side width when stacked.
        _side->setMinimumWidth(0);
        _side->setMaximumWidth(QWIDGETSIZE_MAX);
        _layout->addWidget(_card);
        _layout->addWidget(_side);
        // Height the page has to spare goes below the column, not into the card's gaps.
        _layout->addStretch();
    } else {
        _layout->setDirection(QBoxLayout::LeftToRight);
        _side->setFixedWidth(vlStyle<LoginStyle>().sideWidth);
        // The card's stretch of 1 gives it the spare width while the side column keeps its fixed
        // one. Aligned to the top, the shorter of the two is not pulled to the other's height.
        _layout->addWidget(_card, 1, Qt::AlignTop);
        _layout->addWidget(_side, 0, Qt::AlignTop);
    }
}

QWidget* LoginBody::buildCard() {
    const LoginStyle& st = vlStyle<LoginStyle>();
    auto* card = new LoginBox(&VlPalette::surface);
    card->setObjectName(QStringLiteral("login-card"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(st.cardPadding);
    // Gaps are added by hand, so an optional part, such as the line from loginFromLine() or the
    // run-only note, takes its gap with it when it is left out.
    layout->setSpacing(0);

    layout->addWidget(new VlTextLabel(QStringLiteral("把这台设备上的局数存下来"), st.headlineFont, &VlPalette::text));
    if (const std::optional<QString> line = loginFromLine(_from)) {
        layout->addSpacing(st.gapSmall);
        auto* fromLine = vlParagraph(*line, st.fromLine, &VlPalette::text);
        fromLine->setObjectName(QStringLiteral("login-from-line"));
        layout->addWidget(fromLine);
    }
    layout->addSpacing(st.gapSmall);
    layout->addWidget(new VlTextLabel(QStringLiteral("不登录也能练，但换台设备就没了。"), st.noteFont, &VlPalette::muted));

    layout->addSpacing(st.gapLarge);
    auto* wechat = new VlButton(VlButtonVariant::filled, QStringLiteral("微信授权登录"));
    wechat->setObjectName(QStringLiteral("login-wechat"));
    wechat->setPrimaryRole(&VlPalette::down);
    wechat->setIconName(kVlWechatMark);
    wechat->setLook(st.wechat);
    wechat->setMinimumHeight(st.wechatMinHeight);
    wechat->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // `this` is the context object, so the connection ends with the body.
    connect(wechat, &QPushButton::clicked, this,
            [] { fireAndForget(openAuthorizePage(), QStringLiteral("open the sign-in page")); });
    layout->addWidget(wechat);

    layout->addSpacing(st.gap);
    layout->addWidget(vlParagraph(QStringLiteral("点上面的按钮打开微信授权页，用微信扫一下码就能登录。"), st.noteParagraph,
                                  &VlPalette::muted));
    if (QWidget* runOnly = vlLoginRunOnlyNote()) {
        layout->addSpacing(st.gap);
        layout->addWidget(runOnly);
    }
    layout->addSpacing(st.gapLarge);
    layout->addWidget(vlLoginLegalNote());
    layout->addSpacing(st.gap);

    auto* skip = new VlButton(VlButtonVariant::tertiary, QStringLiteral("先不登录，继续练"));
    skip->setObjectName(QStringLiteral("login-skip"));
    skip->setMinimumHeight(st.skipMinHeight);
    // Works out the target at the click, from the _from the body keeps.
    connect(skip, &QPushButton::clicked, this, [this] { vlRouter().go(loginSkipTarget(_from)); });
    layout->addWidget(skip, 0, Qt::AlignLeft);
    return card;
}

}  // namespace vl
