#include "dashboard/DictionaryDraftSummary.h"

#include "core/GraphemeText.h"
#include "core/TextFolding.h"

namespace {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A: // line feed
    case 0x000B: // vertical tab
    case 0x000C: // form feed
    case 0x000D: // carriage return
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLineBreak(text.at(i))) {
            lines.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    lines.append(text.mid(start));
    return lines;
}

} // namespace

DictionaryDraftSummary::DictionaryDraftSummary(const QString &draftText, qint64 usedCount, qint64 maxCount,
                                               qint64 maxSingleTermLength)
    : rawLines(splitLines(draftText))
    , usedCount(usedCount)
    , maxCount(maxCount)
    , maxSingleTermLength(maxSingleTermLength)
{
    for (const QString &line : rawLines) {
        const QString term = TextFolding::trimmed(line);
        if (!term.isEmpty())
            validTerms.append(term);
    }
}

bool DictionaryDraftSummary::hasOverlongTerm() const
{
    return std::any_of(validTerms.cbegin(), validTerms.cend(),
                       [this](const QString &term) { return GraphemeText::count(term) > maxSingleTermLength; });
}
