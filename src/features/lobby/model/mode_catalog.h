#pragma once
// The fixed facts of the known training modes (accent colour, one-line blurb), a mode's rule tags
// and how many columns the lobby's mode grid takes.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "features/training/model/train_mode.h"

namespace vl {

std::optional<QColor> modeAccent(const QString& mode);
std::optional<QString> modeBlurb(const QString& mode);
// "可做空", "T+0", "N× 杠杆", as far as the mode's rules give them.
QStringList modeRules(const TrainMode& mode);
// What a card says under its title: the blurb of a ready mode, else the server's reason.
QString modeCardBlurb(const TrainMode& mode);
// Ready modes first, each group in the server's order.
QList<TrainMode> modesReadyFirst(const QList<TrainMode>& modes);

// The columns of the mode grid in a width: as many as keep cards at least 252 wide and every text
// within two lines; `fitsTwoLines(text, width)` measures a blurb.
int modeGridColumns(qreal width, const QStringList& blurbs, const std::function<bool(const QString&, qreal)>& fitsTwoLines);

}  // namespace vl
