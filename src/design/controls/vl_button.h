#pragma once
// The program's button, painted from one of the six ready styles of the theme; optionally a
// taller tap target on narrow windows.
//
//     auto* buy = new VlButton(VlButtonVariant::primary, "买入", this);
//     buy->setPrimaryRole(&VlPalette::up);
//
// A filled button takes the toolkit's filled look (a larger, bolder label, wider padding and the
// focus wash) and fills with its role as a primary one does.
//
// A checkable button paints its checked state; the keyboard focus shows as a ring, and Enter
// presses the focused button as Space does.

#include "design/controls/vl_interaction.h"
#include "design/theme/vl_styles.h"

#include <QPushButton>
#include <optional>

namespace vl {

enum class VlButtonVariant { primary, secondary, tertiary, tonal, focus, chip, filled };

class VlButton : public QPushButton {
    Q_OBJECT
public:
    VlButton(VlButtonVariant variant, const QString& text, QWidget* parent = nullptr);

    VlButtonVariant variant() const { return _variant; }
    // The fill of a primary or filled button: a palette role (follows the theme) or a fixed colour.
    void setPrimaryRole(VlColorRole role);
    void setPrimaryColor(const QColor& color);
    // Narrow windows: at least 44 high, centred in a 48 px box; otherwise unchanged.
    void setTapTarget(bool on);
    void setIconName(const QString& name);
    // A label wider than the button is drawn smaller instead of being cut at both ends.
    void setFitText(bool on);
    // The label wraps onto at most `lines` lines, the last cut with an ellipsis; the button may
    // then narrow below its label's width and grows in height to hold the lines.
    void setMaxLines(int lines);
    // The factor the label is drawn at in the button's width: 1, or less for a fitted label short
    // of room.
    qreal labelScale() const;
    // The least width at which a fitted label is drawn at its style's size.
    int labelRoom() const;

    // This button's own icon size, label colour, padding, height or label size over its kind's.
    void setLook(const VlButtonLook& look);
    // The kind's style with this button's look applied.
    VlButtonStyle buttonStyle() const;
    VlControlState controlState() const;
    // The fill when enabled: the role or colour for a primary or filled button, else the style's.
    QColor fill() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return _maxLines > 1; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The height of the painted button; a padded tap target sits centred in a taller box.
    qreal visualHeight() const;
    bool paddedTapTarget() const;
    QFont labelFont() const;
    QStringList labelLines(qreal width) const;

    VlButtonVariant _variant;
    VlStyleRef<VlButtonStyles> _styles{this};
    VlColorRole _primaryRole = &VlPalette::text;
    std::optional<QColor> _primaryColor;
    bool _tapTarget = false;
    bool _fitText = false;
    int _maxLines = 1;
    QString _iconName;
    VlButtonLook _look;
    VlInteraction _interaction;
};

}  // namespace vl
