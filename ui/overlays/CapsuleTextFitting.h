#pragma once

#include <QFont>
#include <QString>

// Fitting the growing live preview into the capsule's one line.

// The characters a fitted tail must not start with: an ellipsis and the Latin and full-width
// stops, commas, exclamation and question marks, the enumeration comma and semicolons.
const QString &leadingPunctuation();
// Whether a user-perceived character is one of them.
bool isLeadingPunctuation(QStringView character);
// Whether the first user-perceived character of `text` is one of them.
bool startsWithLeadingPunctuation(const QString &text);

// The font of the capsule's status line, in which its texts are measured: 12 points, semibold.
QFont capsuleTextFont();
// The width of `text` on one line in that font, rounded up to a whole point; 0 for no text.
qreal measuredCapsuleTextWidth(const QString &text);
// The longest tail of `text` (trimmed) that fits `maxWidth`; the last character alone when even
// that is wider. With `stripLeadingPunctuation`, punctuation at the tail's start is dropped,
// unless the tail is nothing but punctuation.
QString tailFittedText(const QString &text, bool stripLeadingPunctuation, qreal maxWidth);
