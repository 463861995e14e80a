#pragma once
// The short report over the trainee profile that the home page shows: the one-line verdict on
// whether the trading beats simply holding beyond luck, and the bars of the three report charts.

#include "features/profile/model/train_profile.h"
#include "features/training/model/session_record.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

namespace vl {

struct HomeVerdict {
    QString headline;
    QString caption;
    QString text;
    int tone = 0;  // +1 beats holding beyond luck, -1 loses beyond luck, 0 not decided

    static HomeVerdict of(const TrainProfile& profile);
    // "多赚 1.23 个百分点" / "少赚 …" for an average excess in percentage points.
    static QString vs(double excess);
};

struct HomeBar {
    QString label;
    double value = 0;  // as its text prints it: a figure that prints as 0 draws no bar
    QString valueText;
    std::optional<QString> sub;
    std::optional<QColor> colour;  // none: by the value's sign
};

// A value that is not a finite number makes no bar in any chart.
// Finished, counted games with a full score, at most ten, in the given order.
QList<HomeBar> recentBars(const QList<SessionRecord>& records);
// One bar per category with an average excess.
QList<HomeBar> modeBars(const TrainProfile& profile);
// One bar per entry reason with a win rate, in `colour`.
QList<HomeBar> reasonBars(const TrainProfile& profile, const QColor& colour);

// The largest magnitude among the bars, passing over values that are not finite.
double homeBarMax(const QList<HomeBar>& bars);

}  // namespace vl
