#pragma once
// The tier badge on the verdict card and the sheet that explains the tiers.

#include "core/state/provider_container.h"
#include "design/controls/vl_tap_box.h"
#include "design/theme/vl_palette.h"
#include "features/home/model/tier_status.h"

#include <optional>
#include <qcoro/qcorotask.h>

namespace vl {

// Level 1 or lower: muted; 2: text; 3 or higher: accent.
VlColorRole tierBadgeColor(int level);
// "近 N 局净胜 +M 局", the protection note and the next tier's requirement.
QString tierStandingLine(const TierStatus& status);

// Shows nothing until the tier status has loaded; a tap opens the tier sheet.
class TierBadge : public VlTapBox {
    Q_OBJECT
public:
    explicit TierBadge(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void show(const std::optional<TierStatus>& status);

    std::optional<TierStatus> _status;
    Subscription _tier;
};

QCoro::Task<void> showTierSheet(QWidget* context, TierStatus status);

}  // namespace vl
