#pragma once

#include <QColor>
#include <QLabel>

// A label of the onboarding: the system font of `size` and `weight` in `color`, wrapping and
// never cut vertically, with extra space between lines.
QLabel *makeOnboardingLabel(const QString &text, qreal size, QFont::Weight weight, const QColor &color, qreal lineSpacing = 0,
                            qreal kerning = 0);
