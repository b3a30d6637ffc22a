#include "OrvJSONDates.h"

#include <QRegularExpression>

#include <cmath>

namespace orv::detail {

std::optional<QDateTime> dateFromMSecsSinceEpoch(double msecs)
{
    // About 270 million years either way: inside what QDateTime and a 64-bit count can hold.
    constexpr double limit = 8.64e18;
    if (!std::isfinite(msecs) || std::abs(msecs) >= limit)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(msecs)), Qt::UTC);
}

std::optional<QDateTime> parseInternetDateTime(const QString &text)
{
    // Qt's own ISO parser also takes dates without a zone (as local time) and fractions, which
    // an internet date-time without fractional seconds has not.
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:\\d{2})$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODate);
    return moment.isValid() ? std::optional(moment.toUTC()) : std::nullopt;
}

QString formatInternetDateTime(const QDateTime &date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

} // namespace orv::detail
