/*
 * Turns the periods into one comma-separated text and back, and hashes them through that text.
 * Writing and reading walk the same list of member pointers, so position alone ties a number to
 * its member.
 */
#include "kline/model/indicator_params.h"

#include <QHashFunctions>
#include <QStringList>
#include <vector>

namespace vl {

namespace {

constexpr int kNumberCount = 19;

// This order is the stored format: moving an entry would load saved texts into the wrong members.
// The length must stay equal to kNumberCount, which decode uses as its bound.
std::vector<int*> fieldsOf(VlIndicatorParams& p) {
    return {&p.ma[0],   &p.ma[1],   &p.ma[2],   &p.ema[0],  &p.ema[1],  &p.ema[2],  &p.boll,
            &p.rsi[0],  &p.rsi[1],  &p.kdj,     &p.atr,     &p.cci,     &p.wr,      &p.bias[0],
            &p.bias[1], &p.bias[2], &p.macd[0], &p.macd[1], &p.macd[2]};
}

}  // namespace

const VlIndicatorParams& VlIndicatorParams::defaults() {
    static const VlIndicatorParams params;
    return params;
}

QString VlIndicatorParams::encode() const {
    // fieldsOf needs a mutable object, so the const one is walked through a copy.
    VlIndicatorParams copy = *this;
    QStringList pieces;
    for (const int* field : fieldsOf(copy)) pieces << QString::number(*field);
    return pieces.join(QLatin1Char(','));
}

VlIndicatorParams VlIndicatorParams::decode(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return defaults();
    const QStringList pieces = text->split(QLatin1Char(','));
    if (pieces.size() != kNumberCount) return defaults();
    VlIndicatorParams params;
    const std::vector<int*> fields = fieldsOf(params);
    for (int i = 0; i < kNumberCount; ++i) {
        bool ok = false;
        const int value = pieces[i].toInt(&ok);
        // Returning here drops the values already written to params: "5,0,20,…" stops at the 0 and
        // gives 5, 10, 20 again.
        if (!ok || value < 1) return defaults();
        *fields[static_cast<size_t>(i)] = value;
    }
    return params;
}

// Values are taken unchecked; keep each at 1 or above, or decode will answer the encoded text with
// the defaults.
VlIndicatorParams VlIndicatorParams::copyWith(const Changes& changes) const {
    VlIndicatorParams copy = *this;
    if (changes.ma) copy.ma = *changes.ma;
    if (changes.ema) copy.ema = *changes.ema;
    if (changes.boll) copy.boll = *changes.boll;
    if (changes.rsi) copy.rsi = *changes.rsi;
    if (changes.kdj) copy.kdj = *changes.kdj;
    if (changes.atr) copy.atr = *changes.atr;
    if (changes.cci) copy.cci = *changes.cci;
    if (changes.wr) copy.wr = *changes.wr;
    if (changes.bias) copy.bias = *changes.bias;
    if (changes.macd) copy.macd = *changes.macd;
    return copy;
}

size_t qHash(const VlIndicatorParams& params, size_t seed) { return qHash(params.encode(), seed); }

}  // namespace vl
