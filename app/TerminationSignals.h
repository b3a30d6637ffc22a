#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

// SIGTERM and SIGINT (a logout, `kill`, Ctrl+C) as a Qt signal on the event loop, so that the
// program ends through its own quitting path and loses nothing in flight. The C handler only
// writes the signal's number to one end of a socket pair; a notifier reads the other end on the
// main thread. installHandlers() puts the handlers in place before there is an application
// object, so that a signal from the very start is not fatal: it waits in the socket and is handled
// once the event loop runs. One instance at a time; the default handling returns when it is
// destroyed.
class TerminationSignals final : public QObject
{
    Q_OBJECT

public:
    // Makes the socket pair and installs the handlers; once only, later calls change nothing. False
    // when the socket pair could not be made (the default handling stays then).
    static bool installHandlers();

    // Installs the handlers unless that was done, and reads the socket on the event loop.
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    // Whether the handlers are in place (the socket pair could be made).
    bool isInstalled() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readPending();

    std::unique_ptr<QSocketNotifier> m_notifier;
};
