#pragma once
// The small annotated candlestick figure of a lesson: bars addressed by position, indicator lines,
// marks, price tags, levels, shaded zones and an optional lower pane.

#include "core/json/json_reader.h"
#include "kline/model/kline_bar.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace vl {

using LearnValues = QList<std::optional<double>>;  // one value per bar position; none is a gap

struct LearnLine {
    QString label;  // empty keeps the line out of the legend
    LearnValues values;
    friend bool operator==(const LearnLine&, const LearnLine&) = default;
};

struct LearnMark {
    qint64 i = 0;  // bar position
    QString text;
    bool above = true;
    friend bool operator==(const LearnMark&, const LearnMark&) = default;
};

struct LearnTag {
    qint64 i = 0;
    double price = 0;
    QString text;
    friend bool operator==(const LearnTag&, const LearnTag&) = default;
};

struct LearnLevel {
    double price = 0;
    QString text;  // may be empty: a line without a label
    friend bool operator==(const LearnLevel&, const LearnLevel&) = default;
};

struct LearnZone {
    qint64 from = 0;  // 0 <= from <= to <= bar count - 1
    qint64 to = 0;
    QString text;
    friend bool operator==(const LearnZone&, const LearnZone&) = default;
};

struct LearnChartSub {
    QString kind;                              // "vol", or the name of an indicator pane
    QList<QPair<QString, LearnValues>> series;  // in wire order
    std::optional<LearnValues> hist;
    QList<double> levels;

    bool isVolume() const { return kind == u"vol"; }

    static std::optional<LearnChartSub> tryFrom(const Json& value);
    friend bool operator==(const LearnChartSub&, const LearnChartSub&) = default;
};

struct LearnChartData {
    QList<KlineBar> bars;  // at least one
    QList<LearnLine> lines;
    QList<LearnMark> marks;
    QList<LearnTag> tags;
    QList<LearnLevel> levels;
    QList<LearnZone> zones;
    std::optional<LearnChartSub> sub;

    // None for a value that is not an object, without bars or with one malformed bar. A present
    // "label", "text", "i", "from" or "to" of the wrong type throws JsonReadError.
    static std::optional<LearnChartData> tryFrom(const Json& value);
    friend bool operator==(const LearnChartData&, const LearnChartData&) = default;
};

}  // namespace vl
