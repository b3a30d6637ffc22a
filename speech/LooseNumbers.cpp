#include "speech/LooseNumbers.h"

#include <QString>

#include <cmath>
#include <limits>

namespace LooseNumbers {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The index after the run of digits that starts at `from`.
qsizetype skipDigits(const QString &text, qsizetype from)
{
    while (from < text.size() && isAsciiDigit(text.at(from)))
        ++from;
    return from;
}

qsizetype skipSign(const QString &text, qsizetype from)
{
    return from < text.size() && (text.at(from) == QLatin1Char('+') || text.at(from) == QLatin1Char('-')) ? from + 1 : from;
}

std::optional<qint64> integerFromText(const QString &text)
{
    const qsizetype digits = skipSign(text, 0);
    if (digits == text.size() || skipDigits(text, digits) != text.size())
        return std::nullopt;
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

std::optional<qint64> integerFromFloat(double number)
{
    // 2^63 is exact as a double; every double below it and at or above -2^63 fits.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(number) || number >= limit || number < -limit)
        return std::nullopt;
    return qint64(number);
}

// [+-] (digits [. digits*] | . digits) [(e|E) [+-] digits]
bool isDecimalNumber(const QString &text)
{
    qsizetype at = skipSign(text, 0);
    const qsizetype integerEnd = skipDigits(text, at);
    bool hasDigits = integerEnd > at;
    at = integerEnd;
    if (at < text.size() && text.at(at) == QLatin1Char('.')) {
        const qsizetype fractionEnd = skipDigits(text, at + 1);
        hasDigits = hasDigits || fractionEnd > at + 1;
        at = fractionEnd;
    }
    if (!hasDigits)
        return false;
    if (at < text.size() && (text.at(at) == QLatin1Char('e') || text.at(at) == QLatin1Char('E'))) {
        const qsizetype exponent = skipSign(text, at + 1);
        at = skipDigits(text, exponent);
        if (at == exponent)
            return false;
    }
    return at == text.size();
}

std::optional<double> doubleFromText(const QString &text)
{
    if (!isDecimalNumber(text))
        return std::nullopt;
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok && std::isfinite(number) ? std::optional(number) : std::nullopt;
}

bool isSignedInteger(int type)
{
    return type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Long || type == QMetaType::Short
        || type == QMetaType::SChar;
}

bool isUnsignedInteger(int type)
{
    return type == QMetaType::UInt || type == QMetaType::ULongLong || type == QMetaType::ULong || type == QMetaType::UShort
        || type == QMetaType::UChar;
}

bool isFloat(int type)
{
    return type == QMetaType::Double || type == QMetaType::Float;
}

std::optional<qint64> unsignedValue(const QVariant &value)
{
    const qulonglong number = value.toULongLong();
    if (number > qulonglong(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return qint64(number);
}

} // namespace

std::optional<qint64> intValue(const QVariant &value)
{
    const int type = value.typeId();
    if (isSignedInteger(type))
        return value.toLongLong();
    if (isUnsignedInteger(type))
        return unsignedValue(value);
    if (isFloat(type))
        return integerFromFloat(value.toDouble());
    if (type == QMetaType::QString)
        return integerFromText(value.toString());
    return std::nullopt;
}

std::optional<double> doubleValue(const QVariant &value)
{
    const int type = value.typeId();
    if (isFloat(type))
        return value.toDouble();
    if (isSignedInteger(type) || isUnsignedInteger(type))
        return value.toDouble();
    if (type == QMetaType::QString)
        return doubleFromText(value.toString());
    return std::nullopt;
}

} // namespace LooseNumbers
