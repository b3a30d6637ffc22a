#include "account/DecimalDigits.h"

#include <QChar>
#include <QList>
#include <QStringView>

QString decimalDigits(const QString &text)
{
    QString digits;
    for (const char32_t character : QStringView(text).toUcs4()) {
        if (QChar::category(character) == QChar::Number_DecimalDigit)
            digits.append(QChar(u'0' + QChar::digitValue(character)));
    }
    return digits;
}
