/*
 * Reads the wallet JSON with two degrees of strictness. WalletSummary::fromJson throws
 * WalletParseException when the payload, balance or awards is unusable, but passes over log
 * entries and rules it cannot use. WalletLogRow::fromJson decides which entries count, and label()
 * later picks the wording shown for one.
 */
#include "features/home/model/wallet.h"

#include <array>
#include <cmath>

namespace vl {

namespace {

constexpr std::array<jr::EnumWord<WalletBizType>, 2> kBizTypeWords{{
    {"settle", WalletBizType::settle},
    {"opening", WalletBizType::opening},
}};

// A JSON integer, or a real without a fractional part.
std::optional<qint64> wholeNumber(const Json& object, std::string_view key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return std::nullopt;
    if (it->is_number_integer()) return jr::toInt64(*it, key);
    const double x = it->get<double>();
    // 5.0 passes and 5.5 does not. The finite test is needed because an infinity equals its own
    // truncation.
    if (!std::isfinite(x) || x != std::trunc(x)) return std::nullopt;
    return jr::toInt64(*it, key);
}

// Missing, of another type and empty all give none; text of spaces alone still passes.
std::optional<QString> nonEmptyText(const Json& object, std::string_view key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return std::nullopt;
    return toQString(*it);
}

// A value that is not a string counts as blank, so callers need no type check before toQString.
bool isBlankText(const Json& value) { return !value.is_string() || toQString(value).trimmed().isEmpty(); }

}  // namespace

// The base is built before the member, so the message still formats the whole field before it is
// moved away.
WalletParseException::WalletParseException(QString field)
    : std::runtime_error(QStringLiteral("爆竹账本读不懂：%1").arg(field).toStdString()), _field(std::move(field)) {}

QString WalletParseException::text() const { return QStringLiteral("爆竹账本读不懂：") + _field; }

// A blank stored label counts as none, and the kind `other` leaves the switch for the general
// wording.
QString WalletLogRow::label() const {
    if (storedLabel && !storedLabel->trimmed().isEmpty()) return storedLabel->trimmed();
    switch (bizType) {
    case WalletBizType::settle: return QStringLiteral("打完一局");
    case WalletBizType::opening: return QStringLiteral("开局启动金");
    case WalletBizType::other: break;
    }
    return QStringLiteral("爆竹变动");
}

std::optional<WalletLogRow> WalletLogRow::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const std::optional<qint64> delta = wholeNumber(value, "delta");
    const std::optional<QString> bizType = nonEmptyText(value, "biz_type");
    const std::optional<QString> at = nonEmptyText(value, "at");
    // "before" and "after" must be whole numbers for the entry to count, though neither is kept.
    if (!delta || !wholeNumber(value, "before") || !wholeNumber(value, "after") || !bizType || !at) return std::nullopt;
    WalletLogRow row;
    row.delta = *delta;
    // An unknown word keeps the entry, as `other`.
    row.bizType = jr::enumFromWord(*bizType, kBizTypeWords, WalletBizType::other);
    row.at = *at;
    if (const auto id = value.find("biz_id"); id != value.end() && id->is_string()) row.bizId = toQString(*id);
    if (const auto label = value.find("label"); label != value.end() && !isBlankText(*label)) row.storedLabel = toQString(*label);
    return row;
}

WalletSummary WalletSummary::fromJson(const Json& value) {
    if (!value.is_object()) throw WalletParseException(QStringLiteral("整份不是对象"));
    WalletSummary summary;
    const auto balance = wholeNumber(value, "balance");
    if (!balance) throw WalletParseException(QStringLiteral("balance"));
    const auto awards = wholeNumber(value, "awards");
    if (!awards) throw WalletParseException(QStringLiteral("awards"));
    summary.balance = *balance;
    summary.awards = *awards;
    // A log that is missing or not an array leaves the list empty instead of failing the wallet.
    if (const auto log = value.find("log"); log != value.end() && log->is_array())
        for (const Json& item : *log)
            if (auto row = WalletLogRow::fromJson(item)) summary.log.push_back(*row);
    if (const auto rules = value.find("rules"); rules != value.end() && rules->is_array())
        for (const Json& rule : *rules)
            if (!isBlankText(rule)) summary.rules.push_back(toQString(rule));
    return summary;
}

}  // namespace vl
