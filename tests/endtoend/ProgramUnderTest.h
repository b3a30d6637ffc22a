#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

// The program `vendral` as a process of its own, with this process's environment and the given
// additions; everything it writes is kept as lines of its log. Stopped when destroyed.
class ProgramUnderTest
{
public:
    explicit ProgramUnderTest(const QStringList &environmentAdditions);
    ~ProgramUnderTest();
    ProgramUnderTest(const ProgramUnderTest &) = delete;
    ProgramUnderTest &operator=(const ProgramUnderTest &) = delete;

    // Waits until a line of the log holds `fragment`; false also when the program has ended.
    [[nodiscard]] bool waitForLogLine(const QString &fragment);
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    qint64 processId() const { return m_process.processId(); }
    // Sends the signal and waits for the program to end; whether it ended on its own, normally,
    // with status 0 (a program that the signal killed did not). `meanwhile` runs once the signal
    // is sent, before the wait.
    [[nodiscard]] bool endsCleanlyOnSignal(int signalNumber, const std::function<void()> &meanwhile = {});
    // The same with this process's event loop running until the program has ended, so that the
    // services in-process go on answering it while it quits.
    [[nodiscard]] bool endsCleanlyOnSignalWhileServed(int signalNumber, const std::function<void()> &meanwhile = {});
    const QStringList &log() const { return m_log; }

private:
    // Sends the signal and runs `meanwhile`; false when the program was not there to receive it.
    [[nodiscard]] bool signal(int signalNumber, const std::function<void()> &meanwhile);
    bool endedCleanly() const;
    void readLines();

    QProcess m_process;
    QStringList m_log;
};
