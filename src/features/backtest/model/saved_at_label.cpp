#include "features/backtest/model/saved_at_label.h"

#include <QDateTime>
#include <QTimeZone>

namespace vl {

namespace {

std::optional<QDateTime> utcInstant(const QString& stamp) {
    if (!stamp.contains(u'T')) return std::nullopt;  // a date alone has no instant to convert
    QDateTime at = QDateTime::fromString(stamp, Qt::ISODateWithMs);
    if (!at.isValid()) return std::nullopt;
    if (at.timeSpec() == Qt::LocalTime) at.setTimeZone(QTimeZone::utc());
    return at.toUTC();
}

}  // namespace

std::optional<QString> utcMinuteLabel(const QString& stamp) {
    if (const auto at = utcInstant(stamp)) return at->toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral(" UTC");
    return std::nullopt;
}

QString savedAtLabel(const QString& stamp) {
    if (const auto label = utcMinuteLabel(stamp)) return *label;
    QString text = stamp;
    if (const qsizetype t = text.indexOf(u'T'); t >= 0) text[t] = u' ';
    return text.left(16) + QStringLiteral(" UTC");
}

}  // namespace vl
