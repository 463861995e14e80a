/*
 * Checks the JSON of saved reports and builds typed records from it, throwing at the first broken
 * rule. Identifiers, the save time and the paging members are required, while descriptive members
 * that are missing or mistyped become none. A page passes its rows through the summary reader, so
 * one bad row rejects the whole page. A detail checks the outline of the stored report, then reads
 * its summary from the same outer object.
 */
#include "features/backtest/model/saved_backtest_run.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

namespace vl {

namespace {

// The [[noreturn]] matters to the helpers below: they dereference the looked-up pointer right
// after a check that ends here.
[[noreturn]] void fail(const QString& field, const QString& message) { throw SavedRunParseException(field, message); }

// The pointer refers into `json`. A JSON null member is found rather than missing, and the type
// checks that follow refuse it.
const Json* memberOf(const Json& json, const char* key) {
    const auto it = json.find(key);
    return it == json.end() ? nullptr : &*it;
}

bool isNonBlankText(const Json* value) {
    return value && value->is_string() && !toQString(*value).trimmed().isEmpty();
}

// For optional members: a wrong type or blank text gives none where requiredLabel() would throw.
// The text is returned untrimmed.
std::optional<QString> nonBlank(const Json& json, const char* key) {
    const Json* value = memberOf(json, key);
    if (!isNonBlankText(value)) return std::nullopt;
    return toQString(*value);
}

QString requiredLabel(const Json& json, const char* key) {
    const Json* value = memberOf(json, key);
    if (!isNonBlankText(value)) fail(key, QString::fromLatin1(key) + QStringLiteral(" 必须是非空字符串"));
    return toQString(*value);
}

// JSON numbers written without a fraction only: 20.0 is not an integer here.
qint64 requiredInt(const Json& json, const char* key) {
    const Json* value = memberOf(json, key);
    if (!value || !value->is_number_integer()) fail(key, QString::fromLatin1(key) + QStringLiteral(" 必须是整数"));
    // Values above INT64_MAX are clamped before the cast, which would otherwise turn them
    // negative: 18446744073709551615 becomes 9223372036854775807.
    return value->is_number_unsigned() ? static_cast<qint64>(std::min<std::uint64_t>(value->get<std::uint64_t>(), INT64_MAX))
                                       : value->get<std::int64_t>();
}

// Both bounds are inclusive. The value is checked and then dropped, as no caller needs it.
void requiredRangeInt(const Json& json, const char* key, qint64 low, qint64 high) {
    const qint64 value = requiredInt(json, key);
    if (value < low || value > high)
        fail(key, QStringLiteral("%1 超出范围 %2..%3").arg(QString::fromLatin1(key)).arg(low).arg(high));
}

bool requiredBool(const Json& json, const char* key) {
    const Json* value = memberOf(json, key);
    if (!value || !value->is_boolean()) fail(key, QString::fromLatin1(key) + QStringLiteral(" 必须是布尔"));
    return value->get<bool>();
}

// `month` must already be 1 to 12, since it indexes the table. For the leap rule, 2024 and 2000
// have a 29 February and 1900 does not.
int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// Works in three steps: the pattern fixes the shape, the numbers are range-checked by hand, and
// Qt's reading is turned back into wall time and compared with what was written. The original text
// is returned, not a normalised one.
QString requiredUtcInstant(const Json& json) {
    const char* key = "saved_at_utc";
    const QString text = requiredLabel(json, key);
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2})(?::(\d{2})(\.\d+)?)?([Zz]|[+-]\d{2}:?\d{2})$)"));
    const QString notIso = QStringLiteral("saved_at_utc 必须是带时区的 UTC ISO8601");
    const QString noInstant = QStringLiteral("saved_at_utc 不是存在的日历时刻");
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) fail(key, notIso);
    const int year = m.captured(1).toInt(), month = m.captured(2).toInt(), day = m.captured(3).toInt();
    const int hour = m.captured(4).toInt(), minute = m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    // The order of the tests matters: daysInMonth() is reached only once the month is known to be
    // in range. A second of 60 is refused, so leap seconds do not pass.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 || second > 59)
        fail(key, noInstant);
    int offsetMinutes = 0;
    const QString zone = m.captured(8);
    if (zone.compare(QStringLiteral("z"), Qt::CaseInsensitive) != 0) {
        // Both zone spellings reduce to four digits: "+08:00" gives 480 minutes, "-0530" gives
        // -330.
        const QString digits = zone.mid(1).remove(u':');
        const int zoneHours = digits.left(2).toInt(), zoneMinutes = digits.mid(2, 2).toInt();
        if (zoneHours > 23 || zoneMinutes > 59) fail(key, QStringLiteral("saved_at_utc 的时区偏移不合法"));
        offsetMinutes = (zoneHours * 60 + zoneMinutes) * (zone.startsWith(u'-') ? -1 : 1);
    }
    // Qt reads a space separator and a zone without a colon only in their ISO forms. The fraction
    // of a second is left out: Qt rounds it to milliseconds, which would carry 59.9999 into the
    // next minute, and it takes no part in the check.
    QString iso = text;
    // Must come first: the capture positions belong to `text`, and `iso` still matches it here.
    // For example, "2026-03-01 08:30:59.9999+0800" ends as "2026-03-01T08:30:59+08:00".
    if (m.capturedLength(7) > 0) iso.remove(m.capturedStart(7), m.capturedLength(7));
    iso[10] = u'T';
    // Five characters means a sign and four digits without a colon; "Z" has one character and
    // "+08:00" has six.
    if (zone.size() == 5) iso = iso.left(iso.size() - 2) + u':' + iso.right(2);
    const QDateTime instant = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!instant.isValid() || instant.timeSpec() == Qt::LocalTime) fail(key, notIso);
    // Adding the offset to the UTC time restores the written wall clock: 08:30+08:00 is 00:30 UTC,
    // and 480 minutes later it is 08:30 again. A field that Qt read differently shows up in the
    // comparison below.
    const QDateTime wall = instant.toUTC().addSecs(offsetMinutes * 60).toTimeZone(QTimeZone::utc());
    const QDate d = wall.date();
    const QTime t = wall.time();
    if (d.year() != year || d.month() != month || d.day() != day || t.hour() != hour || t.minute() != minute ||
        t.second() != second)
        fail(key, noInstant);
    return text;
}

// Never rejects the row: a missing, fractional or negative count becomes none, while 0 stays a
// real count.
std::optional<qint64> countOrNone(const Json& json) {
    const Json* value = memberOf(json, "trade_count");
    if (!value || !value->is_number_integer()) return std::nullopt;
    if (value->is_number_unsigned()) return static_cast<qint64>(std::min<std::uint64_t>(value->get<std::uint64_t>(), INT64_MAX));
    const qint64 n = value->get<std::int64_t>();
    return n >= 0 ? std::optional<qint64>(n) : std::nullopt;
}

}  // namespace

// The base is initialised before the members, so its message is built while both parameters still
// hold their text; the moves come after.
SavedRunParseException::SavedRunParseException(QString field, QString message)
    : AnswerFormatError(("SavedRunParseException(" + field + "): " + message).toStdString()),
      _field(std::move(field)),
      _message(std::move(message)) {}

QString SavedRunParseException::text() const {
    return QStringLiteral("SavedRunParseException(") + _field + QStringLiteral("): ") + _message;
}

bool isLowerHex32(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}$"));
    return pattern.match(text).hasMatch();
}

bool isCanonicalUuid(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return pattern.match(text).hasMatch();
}

// Testing for presence is enough for rows read by fromJson(), as nonBlank() stores no blank text.
QString SavedBacktestRunSummary::title() const {
    if (entryName) return *entryName;
    if (entryPattern) return *entryPattern;
    return QStringLiteral("未记名的形态");
}

SavedBacktestRunSummary SavedBacktestRunSummary::fromJson(const Json& json) {
    SavedBacktestRunSummary s;
    s.id = requiredLabel(json, "id");
    // Runs after requiredLabel(), so a missing id and a malformed one raise different messages for
    // the same field.
    if (!isCanonicalUuid(s.id)) fail(QStringLiteral("id"), QStringLiteral("id 必须是小写规范 UUID"));
    s.sourceJobId = requiredLabel(json, "source_job_id");
    if (!isLowerHex32(s.sourceJobId)) fail(QStringLiteral("source_job_id"), QStringLiteral("source_job_id 必须是 32 位小写 hex"));
    s.savedAt = requiredUtcInstant(json);
    s.entryPattern = nonBlank(json, "entry_pattern");
    s.entryName = nonBlank(json, "entry_name");
    s.market = nonBlank(json, "market");
    s.tradeCount = countOrNone(json);
    s.requestedStart = nonBlank(json, "requested_start");
    s.requestedEnd = nonBlank(json, "requested_end");
    return s;
}

SavedBacktestRunPage SavedBacktestRunPage::fromJson(const Json& json) {
    if (!json.is_object()) fail(QStringLiteral("items"), QStringLiteral("items 必须是数组"));
    const Json* items = memberOf(json, "items");
    if (!items || !items->is_array()) fail(QStringLiteral("items"), QStringLiteral("items 必须是数组"));
    SavedBacktestRunPage page;
    for (std::size_t i = 0; i < items->size(); ++i) {
        // The indexed name, such as "items[3]", is used when the row is not an object. A failure
        // inside a row names the member alone, such as "id".
        const QString field = QStringLiteral("items[%1]").arg(i);
        if (!(*items)[i].is_object()) fail(field, field + QStringLiteral(" 必须是 JSON 对象"));
        page.items.push_back(SavedBacktestRunSummary::fromJson((*items)[i]));
    }
    // The limit and offset must be present and in range for the page to be accepted, but they are
    // not kept.
    requiredRangeInt(json, "limit", 1, 50);
    requiredRangeInt(json, "offset", 0, 10000);
    page.hasMore = requiredBool(json, "has_more");
    return page;
}

SavedBacktestRunDetail SavedBacktestRunDetail::fromJson(const Json& json) {
    // An answer that is not an object is reported as a missing report, through the same null
    // pointer.
    const Json* report = json.is_object() ? memberOf(json, "report") : nullptr;
    if (!report || !report->is_object()) fail(QStringLiteral("report"), QStringLiteral("report 必须是一个 JSON 对象"));
    // Only these three parts are checked here, and only for being objects. Their contents are
    // judged later, when toReport() reads them.
    for (const char* key : {"overall", "scope", "curve"}) {
        const Json* part = memberOf(*report, key);
        if (!part || !part->is_object()) {
            const QString field = QStringLiteral("report.") + QString::fromLatin1(key);
            fail(field, field + QStringLiteral(" 必须是 JSON 对象"));
        }
    }
    return SavedBacktestRunDetail{SavedBacktestRunSummary::fromJson(json), *report};
}

}  // namespace vl
