#pragma once
// One destination of the navigation rail or the bottom bar: icon over label, with the selection
// indicator behind the icon.

#include "app/shell/vl_tab.h"
#include "design/controls/vl_interaction.h"
#include "design/theme/vl_page_styles.h"

#include <QAbstractButton>

namespace vl {

class VlNavItem : public QAbstractButton {
    Q_OBJECT
public:
    enum class Placement { rail, bar };

    VlNavItem(const VlTab& tab, Placement placement, QWidget* parent = nullptr);

    const VlTab& tab() const { return _tab; }
    void setSelected(bool selected);
    bool isSelected() const { return _selected; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRectF indicatorRect() const;
    QColor overlay(const VlControlState& s) const;
    const VlNavItemStyle& st() const;

    VlStyleRef<VlNavStyle> _st{this};
    VlTab _tab;
    Placement _placement;
    bool _selected = false;
    VlInteraction _interaction;
};

}  // namespace vl
