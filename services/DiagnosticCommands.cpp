#include "services/DiagnosticCommands.h"

#include "async/Error.h"
#include "async/ProcessWait.h"
#include "async/Timeout.h"
#include "services/DeleteLater.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>

#include <memory>

namespace DiagnosticCommands {

namespace {

std::optional<QString> decodedUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// "rtt min/avg/max/mdev = 0.035/0.043/0.052/0.007 ms": the figure in the place of "avg" (the
// second when no label says so).
std::optional<double> averageOfTheFigures(const QString &output)
{
    static const QRegularExpression summary(QStringLiteral(R"((?:rtt|round-trip)\s+(\S+)\s*=\s*([\d.]+(?:/[\d.]+)+))"));
    const QRegularExpressionMatch match = summary.match(output);
    if (!match.hasMatch())
        return std::nullopt;
    const QStringList labels = match.captured(1).split(QLatin1Char('/'));
    const QStringList values = match.captured(2).split(QLatin1Char('/'));
    const qsizetype index = labels.contains(QLatin1String("avg")) ? labels.indexOf(QLatin1String("avg")) : 1;
    bool ok = false;
    const double average = values.value(index).toDouble(&ok);
    return ok ? std::optional<double>(average) : std::nullopt;
}

// "round-trip avg = 15.9 ms": the first figure from "avg" on.
std::optional<double> averageAlone(const QString &output)
{
    static const QRegularExpression summary(QStringLiteral(R"(avg.*= ([\d.]+))"));
    static const QRegularExpression figure(QStringLiteral(R"([\d.]+)"));
    const QRegularExpressionMatch match = summary.match(output);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double average = figure.match(match.captured()).captured().toDouble(&ok);
    return ok ? std::optional<double>(average) : std::nullopt;
}

} // namespace

QCoro::Task<CommandResult> runCommand(QString program, QStringList arguments, std::chrono::milliseconds timeout,
                                      async::CancellationToken token)
{
    const DeletedLater<QProcess> process(new QProcess);
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->start();
    try {
        co_await async::withTimeout(timeout, token, async::waitForProcess, process.get());
    } catch (const async::TimeoutError &) {
        token.throwIfCancelled(); // the caller's time-out, not this command's
        // The wait has killed the process; what it printed so far is dropped.
        co_return CommandResult{
            std::nullopt, QStringLiteral("Command timed out after %1s").arg(QString::number(timeout.count() / 1000.0, 'f', 1))};
    }
    if (process->error() == QProcess::FailedToStart)
        co_return CommandResult{std::nullopt, QStringLiteral("Could not start %1: %2").arg(program, process->errorString())};
    co_return CommandResult{decodedUtf8(process->readAllStandardOutput()), decodedUtf8(process->readAllStandardError())};
}

QStringList pingArguments(const QString &host)
{
    return {QStringLiteral("-c"), QStringLiteral("3"), QStringLiteral("-w"), QStringLiteral("3"), host};
}

QStringList tracerouteArguments(const QString &host)
{
    return {QStringLiteral("-m"),
            QStringLiteral("15"),
            QStringLiteral("-w"),
            QStringLiteral("1"),
            QStringLiteral("-q"),
            QStringLiteral("1"),
            host};
}

std::optional<double> parsePingAverage(const QString &output)
{
    if (const std::optional<double> average = averageOfTheFigures(output))
        return average;
    return averageAlone(output);
}

QList<TracerouteHop> parseTracerouteOutput(const QString &output)
{
    static const QRegularExpression address(QStringLiteral(R"(\([\d.]+\))"));
    static const QRegularExpression latency(QStringLiteral(R"([\d.]+ ms)"));
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    static const QRegularExpression space(QStringLiteral(R"(\s+)"));
    QList<TracerouteHop> hops;
    for (const QString &rawLine : output.split(lineBreak)) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("traceroute to")))
            continue;
        const QStringList pieces = line.split(space, Qt::SkipEmptyParts);
        bool isNumber = false;
        TracerouteHop hop;
        hop.hop = pieces.value(0).toInt(&isNumber, 10);
        if (!isNumber)
            continue;
        if (const QRegularExpressionMatch found = address.match(line); found.hasMatch()) {
            hop.host = found.captured().mid(1, found.capturedLength() - 2);
        } else if (pieces.size() > 1 && pieces[1] != QLatin1String("*") && !pieces[1].endsWith(QLatin1String("ms"))) {
            hop.host = pieces[1];
        }
        if (const QRegularExpressionMatch found = latency.match(line); found.hasMatch()) {
            bool ok = false;
            const double value = found.captured().chopped(3).toDouble(&ok);
            if (ok)
                hop.latencyMs = value;
        }
        hops.append(hop);
    }
    return hops;
}

bool isSafeHostArgument(const QString &host)
{
    return !host.isEmpty() && !host.startsWith(QLatin1Char('-'));
}

} // namespace DiagnosticCommands
