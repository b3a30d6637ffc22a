#include "settings/HotwordText.h"

#include <QRegularExpression>

namespace HotwordText {

QStringList words(const QString &text)
{
    // LF, VT, FF, CR (and so CR LF), NEL, LINE SEPARATOR, PARAGRAPH SEPARATOR.
    static const QRegularExpression lineBreak(QStringLiteral("[\\n\\x{000B}\\f\\r\\x{0085}\\x{2028}\\x{2029}]"));
    QStringList result;
    for (const QString &piece : text.split(lineBreak, Qt::SkipEmptyParts)) {
        const QString word = piece.trimmed();
        if (!word.isEmpty())
            result.append(word);
    }
    return result;
}

QString join(const QStringList &words)
{
    return words.join(QLatin1Char('\n'));
}

} // namespace HotwordText
