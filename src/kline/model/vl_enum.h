#pragma once
// Name, label and text-form helpers shared by the chart's small enumerations. Each enumeration
// declares a VlEnumTraits specialisation listing its value names (and labels, when it has them) in
// declared order; the values themselves are 0 … N−1.

#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>
#include <optional>

namespace vl {

template <class E>
struct VlEnumTraits;

template <class E>
constexpr std::size_t vlEnumCount() {
    return VlEnumTraits<E>::names.size();
}

// Every value of the enumeration, in declared order.
template <class E>
constexpr auto vlEnumValues() {
    std::array<E, vlEnumCount<E>()> values{};
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<E>(i);
    return values;
}

// The value's name as stored in preferences and element keys ("ma", "week").
template <class E>
QString vlName(E value) {
    return QString::fromLatin1(VlEnumTraits<E>::names[static_cast<std::size_t>(value)]);
}

// "VlOverlay.ma": the enumeration's name, a point and the value's name.
template <class E>
QString vlTextForm(E value) {
    return QString::fromLatin1(VlEnumTraits<E>::typeName) + QLatin1Char('.') + vlName(value);
}

// The user-facing label, for enumerations that have one.
template <class E>
QString vlLabel(E value) {
    return QString::fromUtf8(VlEnumTraits<E>::labels[static_cast<std::size_t>(value)]);
}

// The value with this name, or none when no value matches.
template <class E>
std::optional<E> vlFromName(QStringView name) {
    const auto& names = VlEnumTraits<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (name == QLatin1String(names[i])) return static_cast<E>(i);
    return std::nullopt;
}

}  // namespace vl
