#include "OrvPrint.h"

#include "orv/OrvPrintSink.h"

#include <cstdio>
#include <mutex>

namespace {

// The lock is held while a line is written, so that lines of concurrent callers never
// interleave and a replaced sink is never called after set() has returned.
std::mutex &sinkLock()
{
    static std::mutex lock;
    return lock;
}

OrvPrintSink::Function &currentSink()
{
    static OrvPrintSink::Function sink;
    return sink;
}

void writeToStandardOutput(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace

void OrvPrintSink::set(Function sink)
{
    std::lock_guard guard(sinkLock());
    currentSink() = std::move(sink);
}

namespace orv::detail {

void print(const QString &line)
{
    std::lock_guard guard(sinkLock());
    if (const OrvPrintSink::Function &sink = currentSink())
        sink(line);
    else
        writeToStandardOutput(line);
}

} // namespace orv::detail
