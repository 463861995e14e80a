#pragma once
// The statistics page's building blocks: a titled card, a labelled figure, an explanatory sentence,
// and the texts of the trend buckets, matrix cells and skill rows.

#include "features/stats/model/train_report.h"

#include <QFrame>
#include <QList>
#include <QPair>
#include <QWidget>

namespace vl {

// A bordered surface card: the title, an optional subtitle, then `child`.
QWidget* statsCard(const QString& key, const QString& title, const std::optional<QString>& subtitle, QWidget* child);
QWidget* statsMetric(const QString& key, const QString& label, const QString& value);
// Faint small text, at most 720 px wide.
QWidget* statsSay(const QString& text);

QString trendText(const QList<double>& values);
QString bucketLine(const TrendBucket& bucket);
QString cellLine(const MatrixCell& cell);
// The cells by mode: listed modes first, in their order, then the others as the cells name them.
QList<QPair<QString, QList<MatrixCell>>> groupedByMode(const ReportMatrix& matrix);
// The facts of a reliable skill row; empty when it has none.
QStringList skillFacts(const ReportSkill& row);

}  // namespace vl
