#pragma once
// The row of order reasons under "为什么": one chip per reason the position can use. A row built
// anew (every pick rebuilds the panel) takes the looks its chips had in the row before it, so a
// chip whose look changed fades into the new one instead of jumping.

#include "design/controls/vl_tap_box.h"
#include "design/theme/vl_tween.h"
#include "features/training/model/catalogue.h"
#include "features/training/model/reason_pick.h"
#include "features/training/ui/game/training_style.h"

#include <QHash>
#include <functional>
#include <optional>

namespace vl {

struct ReasonChipLook {
    bool selected = false;
    bool enabled = true;
    bool operator==(const ReasonChipLook&) const = default;
};

class ReasonChip : public VlTapBox {
    Q_OBJECT
public:
    struct Colors {
        QColor fill, border, label;
    };

    // `was`: the look the reason's chip had when last shown, if it was. `narrow`: the window is
    // narrow now; the chip follows it when that changes. `onTap`: the pick, none for a chip that is
    // only measured.
    ReasonChip(const TrainReason& reason, ReasonChipLook look, std::optional<ReasonChipLook> was, bool narrow,
               std::function<void()> onTap, QWidget* parent = nullptr);
    ReasonChipLook look() const { return _look; }
    // Fades into another look, as a chip built anew with the old one would.
    void setLook(ReasonChipLook look);
    // What is drawn now: part of the way from the old look while the change is under way.
    Colors colors() const;
    QMargins padding() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    Colors colorsOf(ReasonChipLook look) const;

    VlStyleRef<TrainingStyle> _st{this};
    ReasonChipLook _look;
    bool _narrow;
    std::optional<ReasonChipLook> _from;
    VlTween _fade;
};

class ReasonRow : public QWidget {
    Q_OBJECT
public:
    // `shownBefore`: the looks of the row this one replaces, by reason id. `keepPositionRoom`: a
    // control stands below the row, which must not move when a position brings the closing reasons.
    ReasonRow(const QList<TrainReason>& reasons, const ReasonPick& pick, std::function<void(const TrainReason&)> onToggle,
              bool hasPosition, bool enabled, bool loading, bool narrow, bool keepPositionRoom,
              const QHash<QString, ReasonChipLook>& shownBefore = {}, QWidget* parent = nullptr);
    QHash<QString, ReasonChipLook> looks() const;
    // While the session is busy no pick may be made: the order on its way clears the pick when it
    // is answered, and would take a reason picked meanwhile with it.
    void setChipsEnabled(bool enabled);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    // The height a row of chips takes, so a row still waiting for its reasons keeps the tier's height.
    int keptHeight() const;
    void measureOnly();

    QList<ReasonChip*> _chips;
    bool _keepsHeight = false;
    bool _narrow;
};

}  // namespace vl
