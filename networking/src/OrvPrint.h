#pragma once

#include <QString>

namespace orv::detail {

// The library's one output: each event is one line, written whole and at once to the sink the
// program chose (OrvPrintSink), standard output by default, flushed there at once.
void print(const QString &line);

} // namespace orv::detail
