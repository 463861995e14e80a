#pragma once
// Small views the profile page's sections share: keyed text, rows and columns, a painted box, a
// tappable area sized for the window, the reading-width holder, the verdict look and the practice
// link.

#include "core/json/json_reader.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_figure.h"
#include "design/controls/vl_tap_box.h"
#include "design/controls/vl_text_label.h"
#include "design/layout/vl_boxes.h"
#include "design/theme/vl_palette.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QWidget>
#include <functional>
#include <optional>

namespace vl {

// "对一直拿着 +1.23pp", or "没有可比的对照" without an excess.
VlFigure profileExcessLine(std::optional<double> excess);
// The progress delta as a figure ("+1.50pp") and as the headline that names its sign.
VlFigure profileDelta(double delta);
QString profileDeltaHeadline(double delta);

// A widget holding a flow of `children`.
QWidget* profileFlow(const QList<QWidget*>& children, int spacing, int runSpacing, bool centred = false);
// Holds `child` at most the reading width wide, at the left.
QWidget* profileReading(QWidget* child);
// Holds `child` `offset` px below the holder's top (a painted view ignores margins of its own); the
// room goes with the holder when it hides.
QWidget* profileLowered(QWidget* child, int offset);
// A small text action (展开说明, the fold of the card grid), keyed: the design system's button in
// the 12 px note face, its words at its left edge, at least `minHeight` tall.
VlButton* profileTextButton(const QString& key, const QString& text, int minHeight);
// A paragraph whose lines stand `factor` times its font size apart (1.4 unless given).
VlTextLabel* profileSpaced(VlTextLabel* label, std::optional<qreal> factor = std::nullopt);
// The window facts the page's views are built for; the page builds its body again when they change.
struct ProfileFit {
    bool narrow = false;  // width ≤ 760
    bool wide = false;    // width > 1100
    bool operator==(const ProfileFit&) const = default;
};

// A rounded box in a palette fill, with an optional 1 px border, holding a column.
class ProfileBox : public QWidget {
    Q_OBJECT
public:
    enum class Radius { small, medium, fixed };
    ProfileBox(VlColorRole fill, std::optional<VlColorRole> border, Radius radius, int padding, QWidget* parent = nullptr);
    QVBoxLayout* column() const { return _column; }
    void setFixedRadius(qreal radius) { _fixed = radius; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VlColorRole _fill;
    std::optional<VlColorRole> _border;
    Radius _radius;
    qreal _fixed = 0;
    QVBoxLayout* _column;
};

// A tappable area around a child: on narrow windows at least `tapMin` tall (and wide, when asked)
// with its whole box reacting; elsewhere a hover wash. An optional 1 px border in the border colour.
class ProfileTap : public VlTapBox {
    Q_OBJECT
public:
    ProfileTap(QWidget* child, std::function<void()> onTap, const QMargins& padding, qreal radius, QWidget* parent = nullptr);
    void setBordered(bool bordered) { _bordered = bordered; }
    void setMinimumTap(int width, int height);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* _child;
    qreal _radius;
    bool _bordered = false;
};

// The icon and colour of a verdict name: good, warn, thin, anything else.
struct ProfileVerdictLook {
    QString icon;
    VlColorRole color;
};
ProfileVerdictLook profileVerdictStyle(const QString& verdict);
QString profileVerdictName(int verdict);  // HabitVerdict as its word

// The practice link: the title and an arrow in the accent colour; opens "/training" with the
// action's query on top of the page.
QWidget* profileDrillChip(const QString& keySuffix, const QString& title, const Json& action, bool flush, bool narrow);

// Pushes a location on top of the current page.
void profilePush(const QString& location);

}  // namespace vl
