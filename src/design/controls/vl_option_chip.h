#pragma once
// The selectable chip of option rows: 12 px label, no check mark; every tap calls onTap, also on
// the selected chip (the caller decides what a tap means). Taller on narrow windows. A selected chip
// is outlined and labelled in the accent; the keyboard focus shows as a ring, and Enter or Space
// taps the focused chip.

#include "design/controls/vl_interaction.h"
#include "design/theme/vl_styles.h"

#include <QAbstractButton>
#include <functional>

namespace vl {

class VlOptionChip : public QAbstractButton {
    Q_OBJECT
public:
    // Reads the chip's style for the theme current now: a chip of another look has its own.
    using StyleOf = const VlChipStyle& (*)();

    VlOptionChip(const QString& label, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);
    VlOptionChip(const QString& label, bool selected, std::function<void()> onTap, StyleOf styleOf, QWidget* parent = nullptr);

    bool isSelected() const { return _selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QMarginsF labelPadding() const;
    const VlChipStyle& chipStyle() const { return _styleOf(); }

    VlStyleRef<VlChipStyle> _watch{this};  // re-measures and repaints when the theme changes
    StyleOf _styleOf;
    bool _selected;
    std::function<void()> _onTap;
    VlInteraction _interaction;
};

}  // namespace vl
