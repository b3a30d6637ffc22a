#pragma once

#include <QProcess>
#include <QString>

// Another application on the X server (vendral_text_target): a window whose line edit takes the
// keyboard focus. It says "ready" once it has the focus and, asked at each change, what its line
// edit holds. Ends when destroyed.
class TextTarget
{
public:
    TextTarget();
    ~TextTarget();
    TextTarget(const TextTarget &) = delete;
    TextTarget &operator=(const TextTarget &) = delete;

    [[nodiscard]] bool waitUntilFocused();
    // Waits until the line edit holds `text`.
    [[nodiscard]] bool waitForText(const QString &text);
    // What the line edit held at its last change.
    const QString &shown() const { return m_shown; }

private:
    void readLines();

    QProcess m_process;
    bool m_ready = false;
    QString m_shown;
};
