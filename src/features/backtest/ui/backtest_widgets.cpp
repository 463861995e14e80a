/*
 * Gives the backtest views their shared building blocks: a painted box that holds a column, bare
 * column and row holders, a scroll wrapper and a widget swap. The holders run the caller's fill
 * function at once, so it may capture locals by reference. They come back without a parent and get
 * one when added to a layout.
 */
#include "features/backtest/ui/backtest_widgets.h"

#include "core/text/number_format.h"
#include "design/layout/vl_scroll_fade.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vl {

BacktestBox::BacktestBox(Fill fill, bool bordered, const QMargins& padding, QWidget* parent)
    : VlTapBox({}, parent), _column(new QVBoxLayout(this)), _fill(fill), _bordered(bordered) {
    _column->setContentsMargins(padding);
    _column->setSpacing(0);
}

void BacktestBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A stroke is centred on its path, so half its width (0.5 for a border of 1) is taken off each
    // side to keep it from being clipped.
    const qreal inset = _bordered ? _st->borderWidth / 2 : 0;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), _st->radius, _st->radius);
    painter.fillPath(path, (*_st).*_fill);
    if (_bordered) painter.strokePath(path, QPen(_st->border, _st->borderWidth));
}

QWidget* btColumn(const std::function<void(QVBoxLayout*)>& fill, int spacing) {
    auto* holder = new QWidget;
    fill(vlColumn(holder, spacing));
    return holder;
}

QWidget* btRow(const std::function<void(QHBoxLayout*)>& fill, int spacing) {
    auto* holder = new QWidget;
    fill(vlRow(holder, spacing));
    return holder;
}

QScrollArea* btScrolling(QWidget* column, const QString& key) {
    QSizePolicy policy = column->sizePolicy();
    policy.setHeightForWidth(true);
    column->setSizePolicy(policy);
    QScrollArea* scroll = vlTransparentScrollArea(column);
    scroll->setObjectName(key);
    return scroll;
}

void btSwap(QBoxLayout* layout, QWidget*& current, QWidget* next) {
    if (current) {
        delete layout->replaceWidget(current, next);  // the old widget's layout item is ours to free
        current->hide();
        // Unparenting takes the old widget out of the tree now, while deleteLater() lets an event
        // handler of its own finish first.
        current->setParent(nullptr);
        current->deleteLater();
    } else {
        layout->addWidget(next);
    }
    current = next;
}

}  // namespace vl
