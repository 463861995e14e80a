#include "features/backtest/ui/backtest_widgets.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vl {

BacktestBox::BacktestBox(Fill fill, bool bordered, const QMargins& padding, QWidget* parent)
    : QWidget(parent), _column(new QVBoxLayout(this)), _fill(fill), _bordered(bordered) {
    _column->setContentsMargins(padding);
    _column->setSpacing(0);
}

void BacktestBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = _bordered ? _st->borderWidth / 2 : 0;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), _st->radius, _st->radius);
    painter.fillPath(path, (*_st).*_fill);
    if (_bordered) painter.strokePath(path, QPen(_st->border, _st->borderWidth));
}

VlTextLabel* btText(const QString& text, const QFont& font, VlColorRole color, const QString& key, int maxLines) {
    auto* label = new VlTextLabel(text, font, color, maxLines);
    if (!key.isEmpty()) label->setObjectName(key);
    return label;
}

QWidget* btColumn(const std::function<void(QVBoxLayout*)>& fill, int spacing) {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    fill(column);
    return holder;
}

QWidget* btRow(const std::function<void(QHBoxLayout*)>& fill, int spacing) {
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    fill(row);
    return holder;
}

void btSwap(QBoxLayout* layout, QWidget*& current, QWidget* next) {
    if (current) {
        layout->replaceWidget(current, next);
        current->hide();
        current->setParent(nullptr);
        current->deleteLater();
    } else {
        layout->addWidget(next);
    }
    current = next;
}

VlColorRole btTrendRole(double value) {
    if (value > 0) return &VlPalette::up;
    if (value < 0) return &VlPalette::down;
    return &VlPalette::muted;
}

}  // namespace vl
