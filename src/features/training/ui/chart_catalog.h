#pragma once
// The fixed, ordered lists of price overlays and oscillator panels the chart tools offer, and the
// small texts the indicator bar builds from them.

#include "kline/model/chart_options.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vl {

template <class V>
struct CatalogEntry {
    QString label;
    V value;
};

// MA, EMA, BOLL, SAR, and "大盘" only when the session has a benchmark.
QList<CatalogEntry<VlOverlay>> overlayCatalog(bool hasBenchmark);
// MACD, KDJ, RSI, the extra metric's panel only when it has a label, WR, CCI, BIAS, ATR.
QList<CatalogEntry<VlSubIndicator>> subCatalog(const std::optional<QString>& extraLabel);

// The labels of the entries whose value is in `chosen`, in catalogue order.
template <class V>
QStringList chosenLabels(const QList<CatalogEntry<V>>& catalog, const QList<V>& chosen) {
    QStringList labels;
    for (const CatalogEntry<V>& entry : catalog)
        if (chosen.contains(entry.value)) labels.append(entry.label);
    return labels;
}

// "无", the one label, or the first label with " +" and the number of the others ("MA +2").
QString indicatorSummary(const QStringList& labels);

// The line that says which chosen panels did not fit the chart's height; none when all fit. Only
// panels the catalogue offers count as chosen.
std::optional<QString> indicatorShortNote(const QList<VlSubIndicator>& subs, int hiddenSubCount, bool volumeHidden,
                                          const std::optional<QString>& extraLabel);

// A new set without `value` when it holds it, else with `value` added last.
template <class V>
QList<V> toggledMember(const QList<V>& set, V value) {
    QList<V> copy = set;
    if (!copy.removeOne(value)) copy.append(value);
    return copy;
}

}  // namespace vl
