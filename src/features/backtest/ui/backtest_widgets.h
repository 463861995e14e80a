#pragma once
// Small pieces the backtest views share: a bordered or tinted box holding a column, text lines and
// plain columns and rows.

#include "design/controls/vl_tap_box.h"
#include "design/controls/vl_text_label.h"
#include "design/layout/vl_boxes.h"
#include "design/theme/vl_palette.h"
#include "features/backtest/ui/backtest_style.h"

#include <QList>
#include <QWidget>
#include <functional>

class QVBoxLayout;
class QHBoxLayout;
class QBoxLayout;
class QScrollArea;

namespace vl {

// A box with the small radius holding a column: the surface with a border, or a tint of the style.
class BacktestBox : public VlTapBox {
    Q_OBJECT
public:
    using Fill = QColor BacktestStyle::*;
    BacktestBox(Fill fill, bool bordered, const QMargins& padding, QWidget* parent = nullptr);
    QVBoxLayout* column() const { return _column; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VlStyleRef<BacktestStyle> _st{this};
    QVBoxLayout* _column;
    Fill _fill;
    bool _bordered;
};

inline const BacktestStyle& btStyle() { return vlStyle<BacktestStyle>(); }

// A widget holding a column (or a row) without margins, filled by `fill`.
QWidget* btColumn(const std::function<void(QVBoxLayout*)>& fill, int spacing = 0);
QWidget* btRow(const std::function<void(QHBoxLayout*)>& fill, int spacing = 0);

// A transparent scroll area keyed `key` around a column whose height follows its width.
QScrollArea* btScrolling(QWidget* column, const QString& key);

// Puts `next` where `current` is in `layout` (or appends it when there is none yet); the old
// widget leaves the widget tree at once and is deleted later, as it may be handling an event.
void btSwap(QBoxLayout* layout, QWidget*& current, QWidget* next);


}  // namespace vl
