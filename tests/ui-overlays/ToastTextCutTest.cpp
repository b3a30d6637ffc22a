#include "ui/overlays/HandsFreeToastLabel.h"
#include "ui/overlays/PersonaToastContent.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

#include <functional>

// A toast that cuts its text short ends on whole characters: no half of a surrogate pair, no
// emoji without its modifier, no letter without its accent.
namespace {

const QString ellipsis = QStringLiteral("\u2026");

// Characters of two and more UTF-16 units each: a thumbs-up with a skin tone (two surrogate
// pairs), "e" with a combining acute accent, a face (one surrogate pair), a flag (two regional
// indicators).
const QString manyUnitCharacters = QStringLiteral("\U0001F44D\U0001F3FD"
                                                  "e\u0301"
                                                  "\U0001F600"
                                                  "\U0001F1EB\U0001F1F7")
                                       .repeated(12);

// Whether `line`, shown from `offset` of `text` with its ellipsis taken off, starts and ends on
// boundaries between characters of the text.
bool isWholeCharacters(const QString &text, const QString &line, qsizetype offset)
{
    const QString kept = line.endsWith(ellipsis) ? line.chopped(1) : line;
    if (!text.mid(offset).startsWith(kept))
        return false;
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    boundaries.setPosition(offset + kept.size());
    return boundaries.isAtBoundary();
}

} // namespace

TEST(ToastTextCutTest, ACutLineEndsOnAWholeCharacterAtEveryWidth)
{
    const QFont font;
    const qreal unit = QFontMetricsF(font).averageCharWidth();
    const struct
    {
        const char *toast;
        std::function<QStringList(qreal width)> lines;
    } toasts[] = {
        {"hands-free, one line", [&](qreal width) { return HandsFreeToastLabel::lines(manyUnitCharacters, font, width, 1); }},
        {"hands-free, two lines", [&](qreal width) { return HandsFreeToastLabel::lines(manyUnitCharacters, font, width, 2); }},
        {"persona", [&](qreal width) { return PersonaToastContent::displayedLines(manyUnitCharacters, font, width); }},
    };
    for (const auto &[toast, lines] : toasts) {
        SCOPED_TRACE(toast);
        int cutLines = 0;
        // Widths a fraction of a character apart, so that the cut falls everywhere in a character.
        for (qreal width = 3 * unit; width < 30 * unit; width += unit / 4) {
            const QStringList shown = lines(width);
            ASSERT_FALSE(shown.isEmpty());
            qsizetype offset = 0;
            for (const QString &line : shown) {
                EXPECT_TRUE(isWholeCharacters(manyUnitCharacters, line, offset))
                    << "width " << width << ": " << line.toStdString();
                offset += line.size();
            }
            cutLines += shown.last().endsWith(ellipsis) ? 1 : 0;
        }
        EXPECT_GT(cutLines, 0) << "some widths cut the text";
    }
}
