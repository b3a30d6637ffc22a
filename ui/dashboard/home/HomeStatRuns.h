#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>

// The mixed-size value text of a home statistics card: digits large, a "w" or "+" medium, any
// other unit text small, all sitting on one bottom line. Pure functions; text is measured through
// the measurer given.
namespace homestatruns {

enum class SegmentKind {
    number,     // characters with a Unicode numeric type, and "."
    mediumUnit, // "w" and "+"
    unit,       // everything else
};

// One run of characters of one kind.
struct RawSegment
{
    QString text;
    SegmentKind kind;

    friend bool operator==(const RawSegment &, const RawSegment &) = default;
};

// A run placed in the value: its top left corner's offset from the value's top left, in points.
struct Segment
{
    QUuid id;
    QString text;
    qreal fontSize = 0;
    qreal x = 0;
    qreal y = 0;
    qreal width = 0;
};

struct Layout
{
    QList<Segment> segments;
    qreal totalWidth = 0;
};

// The width of `text` in the semibold system font of `fontSize`.
using TextMeasurer = std::function<qreal(const QString &text, qreal fontSize)>;

// The value's height.
constexpr qreal valueHeight = 30;

qreal fontSize(SegmentKind kind);
qreal baselineShift(SegmentKind kind);
SegmentKind kindOf(const QString &character);

// The runs of `text`, character (grapheme cluster) by character.
QList<RawSegment> rawSegments(const QString &text);
// The runs placed one after another, each width rounded up to a whole point, with a gap of 4
// between a number or medium unit and the unit after it, and between a unit and the number after
// it (6 after a lone "时").
Layout segments(const QString &text, const TextMeasurer &measure);

// Measures with the application's font.
TextMeasurer systemMeasurer();

} // namespace homestatruns
