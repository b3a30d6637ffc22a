#pragma once

#include <QString>

namespace orv::detail {

// The library's one output: each event is one line on standard output, written whole and
// flushed at once so that lines of concurrent callers never interleave.
void print(const QString &line);

} // namespace orv::detail
