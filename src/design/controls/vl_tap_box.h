#pragma once
// The one tap control of the design system: every card, row, chip and link that takes a click is a
// VlTapBox (or a button). With a tap action it shows the pointing hand, is a Tab stop, presses with
// a click, Enter or Space, and wears the focus ring while the keyboard brought the focus; one that
// cannot act yet is disabled and reads so. Without an action it is a plain box that takes neither
// clicks nor the focus and counts as no control. Subclasses paint the box; the ring goes over it.

#include "design/controls/vl_interaction.h"
#include "design/theme/vl_style.h"

#include <QAbstractButton>
#include <functional>

namespace vl {

// The ring round a tap box that has the keyboard focus.
struct VlTapBoxStyle {
    QColor focusRing;
    qreal focusRingWidth = 0;
    qreal radius = 0;

    static VlTapBoxStyle build(const VlStyleContext& c);
};

class VlTapBox : public QAbstractButton {
    Q_OBJECT
public:
    explicit VlTapBox(std::function<void()> onTap = {}, QWidget* parent = nullptr);

    // Gives the box its action, or takes it away (none: a plain box).
    void setOnTap(std::function<void()> onTap);
    bool tappable() const { return static_cast<bool>(_onTap); }
    // Hover, press and keyboard focus, for subclasses that paint a wash.
    VlControlState state() const { return _interaction.stateOf(this); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void paintFocusRing();
    void showsHand();

    std::function<void()> _onTap;
    VlInteraction _interaction;
    VlStyleRef<VlTapBoxStyle> _st{this};
};

// What the notice keeps clear of, the naming reads as one node and the arrival guard holds: a
// button or a tap box with an action, an editor, a slider, or a widget that shows the pointing hand.
bool vlIsControl(const QWidget* w);
// Of those, what a pointer presses.
bool vlIsPressable(const QWidget* w);
// Line edits, spin boxes, combo boxes and sliders, which carry their own text or value.
bool vlIsEditor(const QWidget* w);

}  // namespace vl
