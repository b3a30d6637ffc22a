#pragma once

#include <QVariant>

#include <optional>

// Lenient readers of numbers in decoded JSON dictionaries, where the service sends a number
// sometimes as a JSON number and sometimes as text. An invalid QVariant stands for an absent value.
namespace LooseNumbers {

// An integer as itself; a float truncated toward zero (no value when it is not finite or lies
// outside 64 bits); text of an optional sign and decimal digits only, within 64 bits; anything
// else (also a Boolean) gives no value.
std::optional<qint64> intValue(const QVariant &value);
// A float as itself; an integer as a float; text that is wholly a decimal number with an optional
// exponent ("12", "-0.5", "1e3"; no blanks, no "inf" or "nan"); anything else gives no value.
std::optional<double> doubleValue(const QVariant &value);

} // namespace LooseNumbers
