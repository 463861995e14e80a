/*
 * Supplies the presentation of training modes: accent, blurb, rule tags, order and the number of
 * card columns. Accents and blurbs come from a fixed table keyed by mode id, while the tags and
 * the order come from the mode's own fields. The column count is found by trying wide layouts
 * first and asking the caller's callback whether the texts fit.
 */
#include "features/lobby/model/mode_catalog.h"

#include "core/text/number_format.h"

#include <cmath>

namespace vl {
namespace {

struct KnownMode {
    const char* id;
    QRgb accent;
    const char* blurb;
};

constexpr KnownMode kKnownModes[] = {
    {"blind_a", 0xFF4A7DFF, "隐去名称与日期，纯看量价"},
    {"limit_up", 0xFFE8A33D, "开局最后一根就是涨停板"},
    {"index", 0xFFE0518C, "宽基择时，不选股"},
    {"etf", 0xFF2BB98A, "行业与宽基轮动"},
    {"cb", 0xFF9B6BE8, "债底保护下的博弈"},
    {"futures", 0xFF3FB6D8, "商品与股指，练方向也练止损"},
    {"hk", 0xFFE87A4A, "港股通标的"},
    {"us", 0xFF6C8CD5, "美股大盘股，不设涨跌停"},
    {"minute", 0xFF7BC96F, "日内节奏，一局四个交易日"},
};

// A linear search; null for an unlisted id becomes an empty optional in the two public lookups.
const KnownMode* known(const QString& mode) {
    for (const KnownMode& entry : kKnownModes)
        if (mode == QLatin1String(entry.id)) return &entry;
    return nullptr;
}

constexpr qreal kColumnGap = 12;
constexpr qreal kMinCardWidth = 252;
constexpr qreal kColumnStep = 272;
constexpr qreal kCardInset = 26;

}  // namespace

std::optional<QColor> modeAccent(const QString& mode) {
    if (const KnownMode* entry = known(mode)) return QColor::fromRgba(entry->accent);
    return std::nullopt;
}

std::optional<QString> modeBlurb(const QString& mode) {
    if (const KnownMode* entry = known(mode)) return QString::fromUtf8(entry->blurb);
    return std::nullopt;
}

QStringList modeRules(const TrainMode& mode) {
    QStringList tags;
    if (mode.allowShort) tags << QStringLiteral("可做空");
    if (!mode.tPlusOne) tags << QStringLiteral("T+0");
    if (mode.maxLeverage > 1) tags << formatFixed(mode.maxLeverage, 0) + QStringLiteral("× 杠杆");
    return tags;
}

QString modeCardBlurb(const TrainMode& mode) {
    return mode.ready ? modeBlurb(mode.mode).value_or(QString()) : mode.reason;
}

// Two passes keep the given order within the ready modes and within the rest.
QList<TrainMode> modesReadyFirst(const QList<TrainMode>& modes) {
    QList<TrainMode> ordered;
    for (const TrainMode& mode : modes)
        if (mode.ready) ordered << mode;
    for (const TrainMode& mode : modes)
        if (!mode.ready) ordered << mode;
    return ordered;
}

int modeGridColumns(qreal width, const QStringList& blurbs, const std::function<bool(const QString&, qreal)>& fitsTwoLines) {
    // Rounding up starts with the most columns that could work, and the checks below reject the
    // excess. At width 1000 it starts with ceil(1012 / 272) = 4; those cards would be 241 wide,
    // under 252, so 3 is tried with cards of about 325 and some 299 left for text.
    for (int columns = static_cast<int>(std::ceil((width + kColumnGap) / kColumnStep)); columns > 1; --columns) {
        const qreal card = (width - (columns - 1) * kColumnGap) / columns;
        if (card < kMinCardWidth) continue;
        const bool fits = std::all_of(blurbs.begin(), blurbs.end(),
                                      [&](const QString& text) { return fitsTwoLines(text, card - kCardInset); });
        if (fits) return columns;
    }
    // One column is the fallback and is not checked, so a narrow or zero width still gets a valid
    // count.
    return 1;
}

}  // namespace vl
