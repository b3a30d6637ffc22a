#pragma once

#include <QString>

// Writes one line to standard output at once (UTF-8), as the network set-up and the token
// handlers report their steps beside the networking library's own lines.
void printLine(const QString &line);
