#pragma once

#include <QString>

// The number of user-perceived characters of `text`, the size a person would count; log lines
// give sizes like this instead of the text.
qsizetype graphemeCount(const QString &text);
