#include "ui/overlays/CapsuleTextFitting.h"

#include "ui/widgets/ViewStyle.h"

#include <QFontMetricsF>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <cmath>

namespace {

// The user-perceived characters of `text`, in order.
QStringList characters(const QString &text)
{
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        result.append(text.mid(start, finder.position() - start));
        start = finder.position();
    }
    return result;
}

QString withoutLeadingPunctuation(const QString &text)
{
    const QStringList all = characters(text);
    qsizetype first = 0;
    while (first < all.size() && isLeadingPunctuation(all.at(first)))
        ++first;
    if (first == all.size())
        return text; // punctuation only: nothing would be left to show
    return all.mid(first).join(QString());
}

} // namespace

const QString &leadingPunctuation()
{
    static const QString set = QStringLiteral("\u2026.\u3002\uFF0C,!\uFF01?\uFF1F\u3001\uFF1B;");
    return set;
}

bool isLeadingPunctuation(QStringView character)
{
    return character.size() == 1 && leadingPunctuation().contains(character.front());
}

bool startsWithLeadingPunctuation(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return end > 0 && isLeadingPunctuation(QStringView(text).first(end));
}

QFont capsuleTextFont()
{
    return viewstyle::systemFont(12, QFont::DemiBold);
}

qreal measuredCapsuleTextWidth(const QString &text)
{
    if (text.isEmpty())
        return 0;
    return std::ceil(QFontMetricsF(capsuleTextFont()).horizontalAdvance(text));
}

QString tailFittedText(const QString &text, bool stripLeadingPunctuation, qreal maxWidth)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QString();
    if (measuredCapsuleTextWidth(trimmed) <= maxWidth)
        return trimmed;
    const QStringList all = characters(trimmed);
    const QFontMetricsF metrics(capsuleTextFont());
    QString best = all.last();
    qsizetype low = 0;
    qsizetype high = all.size() - 1;
    while (low <= high) {
        const qsizetype middle = (low + high) / 2;
        const QString candidate = all.mid(middle).join(QString());
        if (metrics.horizontalAdvance(candidate) <= maxWidth) {
            best = candidate.trimmed();
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    return stripLeadingPunctuation ? withoutLeadingPunctuation(best) : best;
}
