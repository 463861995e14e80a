#pragma once
// The program's button: painted from a VlButtonStyle that is rebuilt from the theme on every paint,
// so it follows theme changes. One of six ready styles, optionally with the tap-target style
// laid over it.
//
//     auto* buy = new VlButton(VlButtonVariant::primary, "买入", this);
//     buy->setPrimaryRole(&VlPalette::up);

#include "design/controls/vl_interaction.h"
#include "design/theme/vl_styles.h"

#include <QPushButton>

namespace vl {

enum class VlButtonVariant { primary, secondary, tertiary, tonal, focus, chip };

class VlButton : public QPushButton {
    Q_OBJECT
public:
    VlButton(VlButtonVariant variant, const QString& text, QWidget* parent = nullptr);

    VlButtonVariant variant() const { return _variant; }
    // The fill of a primary button: a palette role (follows the theme) or a fixed colour.
    void setPrimaryRole(VlColorRole role);
    void setPrimaryColor(const QColor& color);
    // Lays `vlTapTarget` over the style (taller on narrow windows).
    void setTapTarget(bool on);
    void setIconName(const QString& name);

    VlButtonStyle style() const;
    VlButtonKind kind() const;
    VlControlState controlState() const;
    VlResolvedButton resolved() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    VlButtonVariant _variant;
    VlColorRole _primaryRole = &VlPalette::up;
    std::optional<QColor> _primaryColor;
    bool _tapTarget = false;
    QString _iconName;
    VlInteraction _interaction;
};

}  // namespace vl
