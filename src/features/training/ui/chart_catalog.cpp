/*
 * Builds the ordered label-and-value lists behind the chart's indicator pickers, and two short
 * texts about what is picked. List order is also reading order: labels taken from a catalogue by
 * chosenLabels follow it, so a summary of them leads with the earliest entry, not the first one
 * tapped.
 */
#include "features/training/ui/chart_catalog.h"

namespace vl {

QList<CatalogEntry<VlOverlay>> overlayCatalog(bool hasBenchmark) {
    QList<CatalogEntry<VlOverlay>> entries{
        {QStringLiteral("MA"), VlOverlay::ma},
        {QStringLiteral("EMA"), VlOverlay::ema},
        {QStringLiteral("BOLL"), VlOverlay::boll},
        {QStringLiteral("SAR"), VlOverlay::sar},
    };
    if (hasBenchmark) entries.append({QStringLiteral("大盘"), VlOverlay::benchmark});
    return entries;
}

QList<CatalogEntry<VlSubIndicator>> subCatalog(const std::optional<QString>& extraLabel) {
    QList<CatalogEntry<VlSubIndicator>> entries{
        {QStringLiteral("MACD"), VlSubIndicator::macd},
        {QStringLiteral("KDJ"), VlSubIndicator::kdj},
        {QStringLiteral("RSI"), VlSubIndicator::rsi},
    };
    // Appended between the two batches because its place is after RSI and before WR.
    if (extraLabel) entries.append({*extraLabel, VlSubIndicator::extra});
    entries.append({
        {QStringLiteral("WR"), VlSubIndicator::wr},
        {QStringLiteral("CCI"), VlSubIndicator::cci},
        {QStringLiteral("BIAS"), VlSubIndicator::bias},
        {QStringLiteral("ATR"), VlSubIndicator::atr},
    });
    return entries;
}

QString indicatorSummary(const QStringList& labels) {
    if (labels.isEmpty()) return QStringLiteral("无");
    if (labels.size() == 1) return labels.first();
    return labels.first() + QStringLiteral(" +") + QString::number(labels.size() - 1);
}

std::optional<QString> indicatorShortNote(const QList<VlSubIndicator>& subs, int hiddenSubCount, bool volumeHidden,
                                          const std::optional<QString>& extraLabel) {
    // Counting through the catalogue leaves out values it has no entry for: MACD plus `extra`
    // without a label counts as 1.
    const qsizetype chosen = chosenLabels(subCatalog(extraLabel), subs).size();
    QStringList parts;
    const bool panelPart = hiddenSubCount >= 1;
    // With 3 chosen and 1 hidden the text reads 3 picked, 2 drawn.
    if (panelPart)
        parts.append(QStringLiteral("副图选了 %1 格，图不够高只画出 %2 格").arg(chosen).arg(chosen - hiddenSubCount));
    if (volumeHidden) parts.append(QStringLiteral("量图让了位"));
    if (parts.isEmpty()) return std::nullopt;
    // If only the volume panel gave way, no earlier part has mentioned 副图, so the advice names it.
    return parts.join(QStringLiteral("，")) + QStringLiteral(" —— ") +
           (panelPart ? QStringLiteral("关掉几个") : QStringLiteral("关掉几个副图")) + QStringLiteral("，或把窗口拉高");
}

}  // namespace vl
