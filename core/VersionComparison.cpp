#include "core/VersionComparison.h"

#include <QStringList>

#include <algorithm>

namespace {

qint64 componentValue(const QString &piece)
{
    QString digits;
    for (const QChar c : piece) {
        if (c.isNumber())
            digits.append(c);
    }
    // Only ASCII digits read as a number; other scripts' digits and numerals give 0.
    const bool ascii = std::all_of(digits.cbegin(), digits.cend(),
                                   [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    bool ok = false;
    const qint64 value = ascii ? digits.toLongLong(&ok) : 0;
    return ok ? value : 0;
}

} // namespace

QList<qint64> versionComponents(const QString &version)
{
    QString text = version;
    text.replace(QLatin1Char('-'), QLatin1Char('.'));
    QList<qint64> components;
    for (const QString &piece : text.split(QLatin1Char('.'), Qt::SkipEmptyParts))
        components.append(componentValue(piece));
    return components;
}

int compareVersions(const QString &a, const QString &b)
{
    const QList<qint64> left = versionComponents(a);
    const QList<qint64> right = versionComponents(b);
    const qsizetype count = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < count; ++i) {
        const qint64 x = i < left.size() ? left.at(i) : 0;
        const qint64 y = i < right.size() ? right.at(i) : 0;
        if (x != y)
            return x > y ? 1 : -1;
    }
    return 0;
}
