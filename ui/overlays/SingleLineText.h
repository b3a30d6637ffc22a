#pragma once

#include <QString>

// The text on one line: every run of whitespace and line breaks becomes one space, and none is
// left at either end.
QString singleLineText(const QString &text);
