#pragma once
// Small pieces the strategy views share: a bordered box, a text field, a wrapping row, text lines
// and the short notices of the strategy pages.

#include "design/controls/vl_tap_box.h"
#include "design/controls/vl_text_label.h"
#include "design/layout/vl_wrap.h"
#include "design/theme/vl_palette.h"
#include "features/strategy/ui/strategy_style.h"

#include <QList>
#include <QWidget>
#include <functional>

class QLineEdit;
class QVBoxLayout;

namespace vl {

// A box in a palette fill with a border and a radius, holding a column. Optionally the whole box
// is one tap target.
class StrategyBox : public VlTapBox {
    Q_OBJECT
public:
    enum class Radius { small, medium };

    StrategyBox(VlColorRole fill, Radius radius, const QMargins& padding, QWidget* parent = nullptr);

    QVBoxLayout* column() const { return _column; }
    // A selected box has the accent border, wider.
    void setSelected(bool selected);
    bool isSelected() const { return _selected; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Only setSelected changes what is chosen: a tap asks the editor, which decides.
    void nextCheckState() override {}

private:
    VlStyleRef<StrategyStyle> _st{this};
    QVBoxLayout* _column;
    VlColorRole _fill;
    Radius _radius;
    bool _selected = false;
};

// A single-line text field as the strategy forms show it: the line edit, frameless, on the field
// fill inside a border that takes the focus colour while the field has the keyboard; a suffix,
// when given, stands inside the border after the text.
class StrategyField : public QWidget {
    Q_OBJECT
public:
    explicit StrategyField(QLineEdit* edit, const QString& suffix = {}, QWidget* parent = nullptr);

    QLineEdit* edit() const { return _edit; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    VlStyleRef<StrategyStyle> _st{this};
    QLineEdit* _edit;
};

// A widget holding a flow of the given widgets, each placed in its run's height by `cross`.
QWidget* strategyFlow(const QList<QWidget*>& children, int spacing, int runSpacing,
                      VlWrap::Align cross = VlWrap::Align::start);

// A text line; `key` becomes its objectName.
VlTextLabel* strategyText(const QString& text, const QFont& font, VlColorRole color, const QString& key = {},
                          int maxLines = 0);
VlTextLabel* strategyText(const QString& text, const VlParagraphStyle& paragraph, VlColorRole color,
                          const QString& key = {}, int maxLines = 0);

// Marks a widget's height as following its width, so a scroll area sizes it by its wrapped text
// rather than by its width-blind size hint.
void strategyHeightForWidth(QWidget* widget);

// Clears the notices on screen and shows `text` for 1920 ms.
void strategySay(QWidget* context, const QString& text);

}  // namespace vl
