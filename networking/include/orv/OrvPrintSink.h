#pragma once

#include "orv/OrvExport.h"

#include <QString>

#include <functional>

// Where the library's printed lines go: standard output unless the program chooses otherwise.
class ORV_EXPORT OrvPrintSink
{
public:
    // Receives each line without its line break, on the thread that printed it. Calls never
    // overlap. It must not print through the library nor call set().
    using Function = std::function<void(const QString &line)>;

    // Sends every later line to `sink`; an empty function brings back standard output. Any
    // thread; when it returns, the sink it replaced is no longer running and is never called again.
    static void set(Function sink);

    OrvPrintSink() = delete;
};
