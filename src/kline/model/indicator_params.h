#pragma once
// The user's indicator periods, stored as one text of 19 comma-separated integers.

#include <QString>
#include <array>
#include <optional>

namespace vl {

struct VlIndicatorParams {
    std::array<int, 3> ma{5, 10, 20};
    std::array<int, 3> ema{5, 10, 20};
    int boll = 20;
    std::array<int, 2> rsi{6, 12};
    int kdj = 9;
    int atr = 14;
    int cci = 14;
    int wr = 14;
    std::array<int, 3> bias{6, 12, 24};
    std::array<int, 3> macd{12, 26, 9};  // fast, slow, signal

    // The one shared set of defaults.
    static const VlIndicatorParams& defaults();

    // "5,10,20,5,10,20,20,6,12,9,14,14,14,6,12,24,12,26,9" for the defaults.
    QString encode() const;
    // The defaults for an absent or empty text and for any damage (not exactly 19 pieces, a piece
    // that is no integer or is below 1); no single value is kept from a damaged text.
    static VlIndicatorParams decode(const std::optional<QString>& text);

    struct Changes {
        std::optional<std::array<int, 3>> ma = std::nullopt;
        std::optional<std::array<int, 3>> ema = std::nullopt;
        std::optional<int> boll = std::nullopt;
        std::optional<std::array<int, 2>> rsi = std::nullopt;
        std::optional<int> kdj = std::nullopt;
        std::optional<int> atr = std::nullopt;
        std::optional<int> cci = std::nullopt;
        std::optional<int> wr = std::nullopt;
        std::optional<std::array<int, 3>> bias = std::nullopt;
        std::optional<std::array<int, 3>> macd = std::nullopt;
    };
    // A copy with the given members replaced: params.copyWith({.boll = 26}).
    VlIndicatorParams copyWith(const Changes& changes) const;

    int macdFast() const { return macd[0]; }
    int macdSlow() const { return macd[1]; }
    int macdSignal() const { return macd[2]; }

    bool operator==(const VlIndicatorParams&) const = default;
};

size_t qHash(const VlIndicatorParams& params, size_t seed = 0);

}  // namespace vl
