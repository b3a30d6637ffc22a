#include "account-panel/DigitsOnly.h"

#include "account/DecimalDigits.h"

QString digitsOnly(const QString &text, std::optional<qsizetype> maxLength)
{
    const QString digits = decimalDigits(text);
    return maxLength ? digits.left(*maxLength) : digits;
}
