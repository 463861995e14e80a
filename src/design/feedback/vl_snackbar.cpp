#include "design/feedback/vl_snackbar.h"

#include "design/theme/vl_fonts.h"
#include "design/controls/vl_text_label.h"
#include "design/theme/vl_theme.h"
#include "design/theme/vl_theme_builder.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace vl {

namespace {

constexpr int kMargin = 16;
constexpr int kMaxWidth = 560;

// The bar itself: surface2, radius r, 1 px border, message and an optional action.
class SnackBarView : public QWidget {
public:
    SnackBarView(const VlSnackBar& bar, std::function<void()> onActionDone, QWidget* parent) : QWidget(parent) {
        setObjectName(bar.key.isEmpty() ? QStringLiteral("vl-snackbar") : bar.key);
        const VlComponentTheme::SnackBar theme = VlThemeBuilder::build(VlTheme::of(this).palette()).snackBar;
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 10, 8, 10);
        row->setSpacing(8);
        row->addWidget(new VlTextLabel(bar.message, vlFont(theme.textSize), &VlPalette::text), 1);
        if (!bar.actionLabel.isEmpty()) {
            auto* action = new QPushButton(bar.actionLabel);
            action->setObjectName(QStringLiteral("vl-snackbar-action"));
            action->setFlat(true);
            action->setCursor(Qt::PointingHandCursor);
            action->setFont(vlFont(14, 600));
            QPalette palette = action->palette();
            palette.setColor(QPalette::ButtonText, theme.actionColor);
            action->setPalette(palette);
            auto onAction = bar.onAction;
            connect(action, &QPushButton::clicked, this, [onAction, onActionDone] {
                if (onAction) onAction();
                onActionDone();
            });
            row->addWidget(action, 0);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const VlComponentTheme::SnackBar theme = VlThemeBuilder::build(VlTheme::of(this).palette()).snackBar;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme.radius, theme.radius);
        painter.fillPath(path, theme.background);
        painter.setPen(QPen(theme.side, 1));
        painter.drawPath(path);
    }
};

}  // namespace

VlSnackbarHost::VlSnackbarHost(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("vl-snackbar-host"));
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    window->installEventFilter(this);
    QWidget::hide();
}

VlSnackbarHost* VlSnackbarHost::of(QWidget* context) {
    QWidget* window = context->window();
    if (auto* host = window->findChild<VlSnackbarHost*>(QString(), Qt::FindDirectChildrenOnly)) return host;
    return new VlSnackbarHost(window);
}

QString VlSnackbarHost::currentMessage() const { return _current ? _currentMessage : QString(); }

void VlSnackbarHost::show(const VlSnackBar& bar) {
    _queue.append(bar);
    if (!_current) showNext();
}

void VlSnackbarHost::hideCurrent() {
    _timer.stop();
    if (_current) {
        _current->hide();
        _current->deleteLater();
        _current = nullptr;
    }
    _currentMessage.clear();
    showNext();
}

void VlSnackbarHost::clear() {
    _queue.clear();
    hideCurrent();
}

void VlSnackbarHost::showNext() {
    if (_queue.isEmpty()) {
        QWidget::hide();
        return;
    }
    const VlSnackBar bar = _queue.takeFirst();
    _currentMessage = bar.message;
    _current = new SnackBarView(bar, [this] { hideCurrent(); }, this);
    place();
    QWidget::show();
    raise();
    _current->show();
    if (bar.durationMs > 0) _timer.startSingleShot(bar.durationMs, [this] { hideCurrent(); });
}

void VlSnackbarHost::place() {
    QWidget* window = parentWidget();
    if (!window || !_current) return;
    const int width = qMin(kMaxWidth, window->width() - 2 * kMargin);
    const int height = _current->heightForWidth(width) > 0 ? _current->heightForWidth(width)
                                                           : _current->sizeHint().height();
    setGeometry((window->width() - width) / 2, window->height() - kMargin - height, width, height);
    _current->setGeometry(0, 0, width, height);
}

bool VlSnackbarHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QWidget::eventFilter(watched, event);
}

}  // namespace vl
