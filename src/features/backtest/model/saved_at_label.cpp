#include "features/backtest/model/saved_at_label.h"

#include <QDateTime>

namespace vl {

namespace {

std::optional<QDateTime> isoInstant(const QString& stamp) {
    if (!stamp.contains(u'T')) return std::nullopt;  // a date alone has no instant to convert
    const QDateTime at = QDateTime::fromString(stamp, Qt::ISODateWithMs);
    if (!at.isValid()) return std::nullopt;
    return at;
}

QString minuteLabel(const QDateTime& at) {
    return at.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral(" UTC");
}

}  // namespace

std::optional<QString> utcMinuteLabel(const QString& stamp) {
    if (const auto at = isoInstant(stamp)) return minuteLabel(*at);
    return std::nullopt;
}

QString savedAtLabel(const QString& stamp) {
    // A stamp without a zone keeps its wall time: the plain rule below.
    if (const auto at = isoInstant(stamp); at && at->timeSpec() != Qt::LocalTime) return minuteLabel(*at);
    QString text = stamp;
    if (const qsizetype t = text.indexOf(u'T'); t >= 0) text[t] = u' ';
    return text.left(16) + QStringLiteral(" UTC");
}

}  // namespace vl
