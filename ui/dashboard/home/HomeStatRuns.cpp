#include "ui/dashboard/home/HomeStatRuns.h"

#include "ui/widgets/ViewStyle.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

namespace homestatruns {

namespace {

qreal gapBetween(const RawSegment &run, const RawSegment &next)
{
    if (next.kind == SegmentKind::unit && (run.kind == SegmentKind::number || run.kind == SegmentKind::mediumUnit))
        return 4;
    if (run.kind == SegmentKind::unit && next.kind == SegmentKind::number)
        return run.text == QStringLiteral("时") ? 6 : 4;
    return 0;
}

} // namespace

qreal fontSize(SegmentKind kind)
{
    switch (kind) {
    case SegmentKind::number:
        return 24;
    case SegmentKind::mediumUnit:
        return 20;
    case SegmentKind::unit:
        break;
    }
    return 16;
}

qreal baselineShift(SegmentKind kind)
{
    switch (kind) {
    case SegmentKind::number:
        return 0;
    case SegmentKind::mediumUnit:
        return 4;
    case SegmentKind::unit:
        break;
    }
    return 6;
}

SegmentKind kindOf(const QString &character)
{
    if (character == QStringLiteral(".")
        || (!character.isEmpty()
            && u_getIntPropertyValue(UChar32(character.toUcs4().constFirst()), UCHAR_NUMERIC_TYPE) != U_NT_NONE))
        return SegmentKind::number;
    if (character == QStringLiteral("w") || character == QStringLiteral("+"))
        return SegmentKind::mediumUnit;
    return SegmentKind::unit;
}

QList<RawSegment> rawSegments(const QString &text)
{
    QList<RawSegment> runs;
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = boundaries.toNextBoundary();
        if (end < 0)
            end = text.size();
        const QString character = text.mid(start, end - start);
        const SegmentKind kind = kindOf(character);
        if (!runs.isEmpty() && runs.last().kind == kind)
            runs.last().text += character;
        else
            runs.append({character, kind});
        start = end;
    }
    return runs;
}

Layout segments(const QString &text, const TextMeasurer &measure)
{
    const QList<RawSegment> runs = rawSegments(text);
    Layout layout;
    qreal x = 0;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const RawSegment &run = runs.at(i);
        const qreal size = fontSize(run.kind);
        const qreal width = run.text.isEmpty() ? 0 : std::ceil(measure(run.text, size));
        layout.segments.append({QUuid::createUuid(), run.text, size, x, baselineShift(run.kind), width});
        layout.totalWidth = std::max(layout.totalWidth, x + width);
        x += width + (i + 1 < runs.size() ? gapBetween(run, runs.at(i + 1)) : 0);
    }
    return layout;
}

TextMeasurer systemMeasurer()
{
    return [](const QString &text, qreal size) {
        return QFontMetricsF(viewstyle::systemFont(size, QFont::DemiBold)).horizontalAdvance(text);
    };
}

} // namespace homestatruns
