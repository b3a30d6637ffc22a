#include "core/StoredValues.h"

#include "core/RodaLogger.h"
#include "core/UserDefaults.h"

#include <cmath>

namespace StoredValues {

namespace {

// The span of dates JavaScript can represent; far beyond any date this program writes, and well
// inside what a 64-bit millisecond count holds.
constexpr double dateLimitMilliseconds = 8.64e15;

const QString backupSuffix = QStringLiteral(".unreadable");

bool hasShape(const QJsonDocument &document, Shape shape)
{
    return shape == Shape::array ? document.isArray() : document.isObject();
}

} // namespace

QString backupKey(const QString &key)
{
    return key + backupSuffix;
}

void keepAside(UserDefaults &defaults, const QString &key, const QByteArray &stored, const QString &reason,
               const RodaLogger &logger)
{
    // What this version cannot read stays available (for a later version, or by hand) instead of
    // being lost at the next write of the key.
    const QString kept = backupKey(key);
    if (defaults.data(kept) != stored)
        defaults.setData(kept, stored);
    logger.error(reason + QStringLiteral("; the stored value is kept under ") + kept);
}

std::optional<QJsonDocument> readDocument(UserDefaults &defaults, const QString &key, Shape shape, const RodaLogger &logger)
{
    const std::optional<QByteArray> data = defaults.data(key);
    if (!data) {
        // Something else under the key (written by hand or by another program) is still the user's.
        if (const std::optional<QByteArray> entry = defaults.storedEntry(key))
            keepAside(defaults, key, *entry, QStringLiteral("Stored ") + key + QStringLiteral(" is not stored as data"), logger);
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*data, &error);
    if (error.error == QJsonParseError::NoError && hasShape(document, shape))
        return document;
    keepAside(defaults, key, *data,
              QStringLiteral("Stored ") + key + QStringLiteral(" is not ")
                  + (shape == Shape::array ? QStringLiteral("a JSON array") : QStringLiteral("a JSON object")),
              logger);
    return std::nullopt;
}

std::optional<QDateTime> dateFromMilliseconds(double milliseconds)
{
    if (!std::isfinite(milliseconds) || std::abs(milliseconds) > dateLimitMilliseconds)
        return std::nullopt;
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(milliseconds)), Qt::UTC);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

std::optional<QDateTime> dateFromSeconds(double seconds, const QDateTime &reference)
{
    return dateFromMilliseconds(seconds * 1000.0 + double(reference.toMSecsSinceEpoch()));
}

} // namespace StoredValues
