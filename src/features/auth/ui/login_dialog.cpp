#include "features/auth/ui/login_dialog.h"

#include "core/state/providers.h"
#include "core/storage/storage_providers.h"
#include "design/controls/vl_paragraph.h"
#include "design/controls/vl_text_label.h"
#include "design/theme/vl_feedback_styles.h"
#include "design/theme/vl_styles.h"
#include "core/auth/auth_controller.h"
#include "features/auth/ui/login_body.h"
#include "features/auth/ui/login_style.h"
#include "design/nav/vl_icon_button.h"
#include "design/layout/vl_scroll_fade.h"
#include "design/controls/vl_focus_keeper.h"
#include "design/layout/vl_reading_order.h"
#include "design/sheets/vl_sheet.h"

#include <QScrollArea>

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace vl {
namespace {

// The dialog's card: surface, 1 px border, the medium radius.
class DialogCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        const LoginStyle& st = *_st;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(st.dialogBorder, st.dialogBorderWidth));
        painter.setBrush(st.dialogCard);
        painter.drawPath(vlBorderPath(QRectF(rect()), st.dialogRadius, st.dialogBorderWidth));
    }

private:
    VlStyleRef<LoginStyle> _st{this};
};

// The card's border, on each side.
int cardBorder() { return qCeil(vlStyle<LoginStyle>().dialogBorderWidth); }

}  // namespace

LoginDialog::LoginDialog(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("login-dialog"));

    const LoginStyle& st = vlStyle<LoginStyle>();
    _content = new QWidget;
    auto* column = new QVBoxLayout(_content);
    column->setContentsMargins(st.dialogPadding);
    column->setSpacing(0);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(0);
    titleRow->addWidget(new VlTextLabel(QStringLiteral("微信扫码登录"), st.dialogTitleFont, &VlPalette::text), 1);
    auto* close = new VlIconButton(QStringLiteral("close"), st.dialogCloseIconSize, QStringLiteral("关闭"));
    close->setObjectName(QStringLiteral("login-dialog-close"));
    connect(close, &QAbstractButton::clicked, this, &LoginDialog::finish);
    titleRow->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(titleRow);
    column->addWidget(vlParagraph(QStringLiteral("登录后才会保存你的练习记录、复盘与画像；不登录也能一直练。"),
                                  st.dialogNote, &VlPalette::muted));
    column->addWidget(new LoginBody(true, std::nullopt));
    column->addStretch();

    _card = new DialogCard(this);
    _card->setObjectName(QStringLiteral("login-dialog-card"));
    auto* cardLayout = new QVBoxLayout(_card);
    const int border = cardBorder();
    cardLayout->setContentsMargins(border, border, border, border);
    cardLayout->addWidget(vlTransparentScrollArea(_content));
    _content->installEventFilter(this);

    _auth = appContainer().listen(authControllerProvider, [this](const AuthState& state) {
        if (state.status == AuthStatus::authenticated) finish();
    });
    window->installEventFilter(this);
    place();
    show();
    raise();
    // Modal as a sheet is: the keyboard stays in the dialog, and a focused part of it that goes
    // hands the focus to the dialog's first control, never to the page behind.
    _guard = new VlSheetFocusGuard(this, this);
    vlMarkSheet(this, VlSheetId::signIn);
    VlFocusKeeper::install(this);
    VlReadingOrder::install(this);
    setFocus();
}

LoginDialog::~LoginDialog() {
    if (_guard) _guard->release();  // the window is going: the focus stays where it puts it
    // Closing the window takes the dialog with it; whoever waits for it still hears of the close,
    // directly: a queued call to this object would be dropped with it.
    _closed.fulfil({});
}

void LoginDialog::place() {
    setGeometry(parentWidget()->rect());
    const LoginStyle& st = vlStyle<LoginStyle>();
    const int insets = 2 * st.dialogWindowInset, borders = 2 * cardBorder();
    const int cardWidth = std::max(0, std::min(st.dialogMaxCard.width(), width() - insets));
    const int contentHeight = _content->heightForWidth(cardWidth - borders);
    const int wanted = (contentHeight > 0 ? contentHeight : _content->sizeHint().height()) + borders;
    const QSize size(cardWidth, std::max(0, std::min({st.dialogMaxCard.height(), wanted, height() - insets})));
    QRect box(QPoint(0, 0), size);
    box.moveCenter(rect().center());
    _card->setGeometry(box);
}

void LoginDialog::finish() {
    if (_finished) return;
    _finished = true;
    delete _guard;  // gives the focus back
    // A dialog closed by the press of a double click must not hand its second click to the page.
    vlDropGestureTail(parentWidget());
    hide();
    deleteLater();
    _closed.fulfil({});  // last: the waiter may run on at once
}

void LoginDialog::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), vlStyle<VlSheetStyle>().scrim);
}

void LoginDialog::mousePressEvent(QMouseEvent* event) {
    if (!_card->geometry().contains(event->position().toPoint())) finish();
}

void LoginDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        finish();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool LoginDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    if (watched == _content && event->type() == QEvent::LayoutRequest) place();
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<void> showLoginDialog(QWidget* context) {
    if (!context) co_return;
    auto* dialog = new LoginDialog(context->window());
    co_await dialog->closed();
}

QCoro::Task<void> maybeResumeLogin(QWidget* context) {
    const QPointer<QWidget> view(context);
    const std::shared_ptr<PrefsStore> prefs = appContainer().read(prefsProvider);
    if (prefs->getString(QStringLiteral("vl.pending_login_redirect")) != QStringLiteral("1")) co_return;
    if (prefs->getString(QStringLiteral("vl.pending_login_ticket")).value_or(QString()).isEmpty()) co_return;
    if (appContainer().read(authControllerProvider).status == AuthStatus::authenticated) co_return;
    if (!view || !view->isVisible()) co_return;
    co_await showLoginDialog(view);
}

}  // namespace vl
