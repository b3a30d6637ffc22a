#pragma once

#include <QObject>

// Whether the program has begun to quit, for what must start nothing from then on, such as the
// microphone's level test. The delegate begins it as the first step of the quit, which may then
// wait a moment for the dictations being processed while the windows are still open; it never
// ends, as the process does. Main thread.
class ProgramQuit final : public QObject
{
    Q_OBJECT

public:
    explicit ProgramQuit(QObject *parent = nullptr);

    // The quit begins; later calls change nothing.
    void begin();
    bool hasBegun() const { return m_hasBegun; }

Q_SIGNALS:
    // Once, from begin().
    void began();

private:
    bool m_hasBegun = false;
};
