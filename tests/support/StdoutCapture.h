#pragma once

#include <QString>
#include <QStringList>

// Captures what the process writes to standard output while it lives (through the file
// descriptor, so printf, std::cout and Qt's output all land here).
class StdoutCapture
{
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture &) = delete;
    StdoutCapture &operator=(const StdoutCapture &) = delete;

    // What was written so far.
    QString text() const;
    QStringList lines() const;

private:
    int m_savedFd = -1;
    int m_captureFd = -1;
};
