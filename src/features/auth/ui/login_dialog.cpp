#include "features/auth/ui/login_dialog.h"

#include "core/state/providers.h"
#include "core/storage/storage_providers.h"
#include "design/theme/vl_fonts.h"
#include "design/controls/vl_text_label.h"
#include "design/theme/vl_theme.h"
#include "core/auth/auth_controller.h"
#include "features/auth/ui/login_body.h"
#include "design/nav/vl_icon_button.h"
#include "design/layout/vl_scroll_fade.h"

#include <QScrollArea>

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

namespace vl {
namespace {

constexpr QSize kMaxCard(380, 560);

// The dialog's card: surface, 1 px border, the medium radius.
class DialogCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        const VlTheme& theme = VlTheme::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme.palette().border, 1));
        painter.setBrush(theme.palette().surface);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme.brMd(), theme.brMd());
    }
};

}  // namespace

LoginDialog::LoginDialog(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("login-dialog"));
    setFocusPolicy(Qt::StrongFocus);

    _content = new QWidget;
    auto* column = new QVBoxLayout(_content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(new VlTextLabel(QStringLiteral("微信扫码登录"), vlFont(17, 700), &VlPalette::text), 1);
    auto* close = new VlIconButton(QStringLiteral("close"), 20, QStringLiteral("关闭"));
    close->setObjectName(QStringLiteral("login-dialog-close"));
    connect(close, &QAbstractButton::clicked, this, &LoginDialog::finish);
    titleRow->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(titleRow);
    column->addSpacing(4);
    column->addWidget(new VlTextLabel(QStringLiteral("登录后才会保存你的练习记录、复盘与画像；不登录也能一直练。"),
                                      vlFont(12), &VlPalette::muted));
    column->addSpacing(16);
    column->addWidget(new LoginBody(true, std::nullopt));
    column->addStretch();

    _card = new DialogCard(this);
    _card->setObjectName(QStringLiteral("login-dialog-card"));
    auto* cardLayout = new QVBoxLayout(_card);
    cardLayout->setContentsMargins(1, 1, 1, 1);
    cardLayout->addWidget(vlTransparentScrollArea(_content));
    _content->installEventFilter(this);

    _auth = appContainer().listen(authControllerProvider, [this](const AuthState& state) {
        if (state.status == AuthStatus::authenticated) finish();
    });
    window->installEventFilter(this);
    place();
    show();
    raise();
    setFocus();
}

LoginDialog::~LoginDialog() {
    // Closing the window takes the dialog with it; whoever waits for it still hears of the close.
    if (!_finished) emit closed();
}

void LoginDialog::place() {
    setGeometry(parentWidget()->rect());
    const int cardWidth = std::max(0, std::min(kMaxCard.width(), width() - 48));
    const int contentHeight = _content->heightForWidth(cardWidth - 2);
    const int wanted = (contentHeight > 0 ? contentHeight : _content->sizeHint().height()) + 2;
    const QSize size(cardWidth, std::max(0, std::min({kMaxCard.height(), wanted, height() - 48})));
    QRect box(QPoint(0, 0), size);
    box.moveCenter(rect().center());
    _card->setGeometry(box);
}

void LoginDialog::finish() {
    if (_finished) return;
    _finished = true;
    hide();
    emit closed();
    deleteLater();
}

void LoginDialog::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 138));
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
    co_await qCoro(dialog, &LoginDialog::closed);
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
