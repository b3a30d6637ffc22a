#pragma once

#include "async/CancellationToken.h"
#include "services/NetworkDiagnosticsResult.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <optional>

// Running the system's ping and traceroute for the diagnostics report, and reading their output
// (iputils ping and the traceroute of Linux distributions). Programs are started with an argument
// list, never through a shell, so a host name cannot add commands.
namespace DiagnosticCommands {

struct CommandResult
{
    std::optional<QString> output; // standard output; absent when not valid UTF-8 or none came
    std::optional<QString> error;  // standard error, or why there is no output
};

// Runs `program` and gives its output once it exits; past `timeout` it is killed and the error
// is "Command timed out after 4.0s". The exit status is not looked at. Throws only
// CancelledError (or the token's TimeoutError), when `token` is cancelled: the program is killed.
QCoro::Task<CommandResult> runCommand(QString program, QStringList arguments, std::chrono::milliseconds timeout,
                                      async::CancellationToken token = {});

// Three echo requests within an overall deadline of 3 seconds.
QStringList pingArguments(const QString &host);
// At most 15 hops, one probe per hop, a 1 second wait for each.
QStringList tracerouteArguments(const QString &host);

// The average round-trip time in milliseconds from ping's summary line: "rtt min/avg/max/mdev =
// 0.035/0.043/0.052/0.007 ms", or the BSD "round-trip min/avg/max/stddev = ...", read by the
// position of "avg" among the labels; else a summary that gives the average alone, "round-trip
// avg = 15.9 ms", read as the first figure after "avg". Nothing when there is no summary (every
// packet lost).
std::optional<double> parsePingAverage(const QString &output);

// The hops of traceroute's output in line order; the header and lines that do not start with a
// hop number are skipped.
QList<TracerouteHop> parseTracerouteOutput(const QString &output);

// A host that an argument list may carry: not empty and not taken for an option.
bool isSafeHostArgument(const QString &host);

} // namespace DiagnosticCommands
