/*
 * Draws the sign-in progress as a column that is emptied and built anew for each state.
 * showState() clears the layout, then adds the QR box, the status line and, for a failed or
 * expired sign-in, the retry button. The builders only read the state they are given; clicks go
 * the other way, to the sign-in controller, which is looked up through the app container. The
 * column keeps just the phase, the dialog flag and its layout, so whatever a later state should
 * show must come with that state.
 */
#include "features/auth/ui/login_side_column.h"

#include "core/async/fire_and_forget.h"
#include "core/state/providers.h"
#include "features/auth/state/wechat_login_controller.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_copy_text.h"
#include "design/controls/vl_paragraph.h"
#include "design/feedback/vl_snackbar.h"
#include "design/theme/vl_icons.h"
#include "design/feedback/vl_spinner.h"
#include "design/controls/vl_text_label.h"
#include "features/auth/ui/login_box.h"
#include "features/auth/ui/login_style.h"

#include <QUrl>
#include <QVBoxLayout>

namespace vl {
namespace {

VlTextLabel* centred(VlTextLabel* label) {
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

// The second argument picks the overload: a bare font here, a paragraph style with its own line
// spacing below.
VlTextLabel* centredLine(const QString& text, const QFont& font, VlColorRole color, int maxLines = 0) {
    return centred(new VlTextLabel(text, font, color, maxLines));
}

VlTextLabel* centredLine(const QString& text, const VlParagraphStyle& paragraph, VlColorRole color, int maxLines = 0) {
    return centred(vlParagraph(text, paragraph, color, {}, maxLines));
}

WechatLoginController& controller() {
    return appContainer().notifier(wechatLoginControllerProvider);
}

// The answer (whether a browser opened) is not needed here: the controller shows its own hint.
QCoro::Task<void> openAuthorizePage() {
    co_await controller().openAuthorizePage();
}

}  // namespace

LoginSideColumn::LoginSideColumn(bool inDialog, QWidget* parent) : QWidget(parent), _inDialog(inDialog) {
    setObjectName(QStringLiteral("login-side"));
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    // Fills the column from a default state at once, so it has content before the first
    // showState() from outside.
    showState(WechatLoginState());
}

void LoginSideColumn::showState(const WechatLoginState& state) {
    _phase = state.phase;
    const LoginStyle& st = vlStyle<LoginStyle>();
    // takeAt(0) returns null on an empty layout, which ends the loop. It hands over the item but
    // leaves the widget a child of the column, so both are disposed of here; spacing items have no
    // widget. deleteLater() waits for the event loop, so a rebuild set off by a click on one of
    // these buttons does not destroy the button inside its own signal.
    while (QLayoutItem* item = _layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    _layout->addWidget(buildQrBox(state));
    _layout->addSpacing(st.gap);
    _layout->addWidget(buildStatusLine(state.phase));
    if (state.phase == LoginPhase::failed || state.phase == LoginPhase::expired) {
        _layout->addSpacing(st.gap);
        auto* retry = new VlButton(VlButtonVariant::tonal, QStringLiteral("重新获取授权链接"));
        retry->setObjectName(QStringLiteral("login-retry"));
        connect(retry, &QPushButton::clicked, this,
                [] { fireAndForget(controller().start(), QStringLiteral("restart the sign-in")); });
        _layout->addWidget(retry);
    }
}

// The square keeps its size in each phase and only the glyph in the middle changes: at 132 wide,
// the spinner of 18 has 57 on each side and the success icon of 44 has 44. The lines below
// therefore do not shift because of the glyph.
QWidget* LoginSideColumn::buildSlot(LoginPhase phase) {
    const LoginStyle& st = vlStyle<LoginStyle>();
    auto* slot = new LoginBox(&VlPalette::bg);
    slot->setObjectName(QStringLiteral("login-qr-slot"));
    slot->setFixedSize(st.qrSlotSize, st.qrSlotSize);
    auto* layout = new QVBoxLayout(slot);
    layout->setAlignment(Qt::AlignCenter);
    // Each case must set this, because the lines after the switch use it without a null test; a
    // new phase needs its own case here and in the two other switches.
    QWidget* content = nullptr;
    switch (phase) {
        case LoginPhase::loading: {
            auto* spinner = new VlSpinner(st.spinnerDiameter, st.spinnerStroke);
            spinner->setColorRole(&VlPalette::muted);
            content = spinner;
            break;
        }
        case LoginPhase::ready: {
            auto* icon = new VlIconView(QStringLiteral("qr_code_2"), st.qrIconSize);
            icon->setColorRole(&VlPalette::muted);
            content = icon;
            break;
        }
        case LoginPhase::success: {
            auto* icon = new VlIconView(QStringLiteral("check_circle_outline"), st.successIconSize);
            icon->setColorRole(&VlPalette::accent);
            content = icon;
            break;
        }
        case LoginPhase::expired:
        case LoginPhase::failed: {
            auto* icon = new VlIconView(QStringLiteral("link_off"), st.qrIconSize);
            icon->setColorRole(&VlPalette::faint);
            content = icon;
            break;
        }
    }
    content->setObjectName(QStringLiteral("login-qr-glyph"));
    layout->addWidget(content, 0, Qt::AlignCenter);
    return slot;
}

// The slot comes first in each phase and the switch adds what belongs under it. While loading
// nothing is added, as the status line outside the box already tells what is going on.
QWidget* LoginSideColumn::buildQrBox(const WechatLoginState& state) {
    const LoginStyle& st = vlStyle<LoginStyle>();
    auto* box = new LoginBox(&VlPalette::surface2);
    box->setObjectName(QStringLiteral("login-qrbox"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(st.qrBoxPadding);
    layout->setSpacing(0);
    layout->addWidget(buildSlot(state.phase), 0, Qt::AlignHCenter);
    switch (state.phase) {
        case LoginPhase::loading:
            break;
        case LoginPhase::ready:
            layout->addSpacing(st.gap);
            layout->addWidget(
                centredLine(QStringLiteral("打开微信授权页，用微信扫描页面上的二维码"), st.noteParagraph, &VlPalette::muted));
            // Both values are needed: the hint explains, the address is what gets copied. With
            // either one missing, the box shows only the scan instruction and, in the dialog, the
            // button.
            if (state.hint && state.authorizeUrl) addLinkToCopy(layout, *state.hint, *state.authorizeUrl);
            if (_inDialog) {
                layout->addSpacing(st.gapLarge);
                auto* open = new VlButton(VlButtonVariant::filled, QStringLiteral("去微信授权"));
                open->setObjectName(QStringLiteral("login-open-wechat"));
                open->setPrimaryRole(&VlPalette::down);
                connect(open, &QPushButton::clicked, this,
                        [] { fireAndForget(openAuthorizePage(), QStringLiteral("open the sign-in page")); });
                layout->addWidget(open, 0, Qt::AlignHCenter);
            }
            break;
        case LoginPhase::success: {
            layout->addSpacing(st.gapSmall);
            auto* done = centredLine(QStringLiteral("登录成功"), st.doneFont, &VlPalette::text);
            layout->addWidget(done);
            break;
        }
        case LoginPhase::expired:
        case LoginPhase::failed:
            // Without a hint the box holds the glyph alone; the status line and the retry button
            // below it still appear.
            if (state.hint) {
                layout->addSpacing(st.gap);
                auto* hint = centredLine(*state.hint, st.noteParagraph, &VlPalette::muted, st.hintMaxLines);
                hint->setObjectName(QStringLiteral("login-hint"));
                layout->addWidget(hint);
            }
            break;
    }
    return box;
}

// The browser did not open: says so, and offers the link to copy into one. The address shows
// without its query, which carries the sign-in ticket; the copy takes the whole address.
void LoginSideColumn::addLinkToCopy(QVBoxLayout* layout, const QString& hint, const QString& url) {
    const LoginStyle& st = vlStyle<LoginStyle>();
    layout->addSpacing(st.gap);
    auto* hintLine = centredLine(hint, st.noteParagraph, &VlPalette::muted, st.hintMaxLines);
    hintLine->setObjectName(QStringLiteral("login-hint"));
    layout->addWidget(hintLine);
    const QUrl address(url);
    // An address ending in /auth?a=1 is shown ending in /auth?…, and one with only a fragment gets
    // the same mark, so the reader can tell that something was cut. Removed user details leave no
    // mark.
    QString shown = address.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (address.hasQuery() || address.hasFragment()) shown += QStringLiteral("?…");
    auto* link = centredLine(shown, st.noteFont, &VlPalette::text, st.hintMaxLines);
    link->setObjectName(QStringLiteral("login-link"));
    layout->addWidget(link);
    auto* copy = new VlButton(VlButtonVariant::tonal, QStringLiteral("复制链接"));
    copy->setObjectName(QStringLiteral("login-copy-link"));
    copy->setIconName(QStringLiteral("content_copy"));
    // `url` is copied into the handler because the parameter is a reference that need not outlive
    // this call, while the click comes later. The note is raised from the callback given to
    // vlCopyText().
    connect(copy, &QPushButton::clicked, this, [this, url] {
        vlCopyText(this, url, [this] {
            VlSnackBar bar;
            bar.message = QStringLiteral("链接已复制，粘到浏览器里打开");
            VlSnackbarHost::of(this)->show(bar);
        });
    });
    layout->addSpacing(st.gapSmall);
    layout->addWidget(copy, 0, Qt::AlignHCenter);
}

QWidget* LoginSideColumn::buildStatusLine(LoginPhase phase) {
    QString text;
    // Muted is the default; success turns to the accent colour and a failure to the plain text
    // colour, while an expiry stays muted.
    VlColorRole color = &VlPalette::muted;
    switch (phase) {
        case LoginPhase::loading: text = QStringLiteral("正在获取二维码…"); break;
        case LoginPhase::ready: text = QStringLiteral("授权完成后会自动登录，无需返回操作"); break;
        case LoginPhase::success: text = QStringLiteral("登录成功"); color = &VlPalette::accent; break;
        case LoginPhase::expired: text = QStringLiteral("授权链接已过期"); break;
        case LoginPhase::failed: text = QStringLiteral("没拿到授权链接"); color = &VlPalette::text; break;
    }
    auto* line = centredLine(text, vlStyle<LoginStyle>().statusLine, color);
    line->setObjectName(QStringLiteral("login-status"));
    return line;
}

}  // namespace vl
