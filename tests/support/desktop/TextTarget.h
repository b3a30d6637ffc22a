#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Another application on the X server (vendral_text_target): a window whose line edit takes the
// keyboard focus. It says "ready" once it has the focus and, asked at each change, what its line
// edit holds. Started with the program's options and in the given environment; ends when
// destroyed.
class TextTarget
{
public:
    explicit TextTarget(const QStringList &arguments = {},
                        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    ~TextTarget();
    TextTarget(const TextTarget &) = delete;
    TextTarget &operator=(const TextTarget &) = delete;

    [[nodiscard]] bool waitUntilFocused();
    // Waits until the line edit holds `text`.
    [[nodiscard]] bool waitForText(const QString &text);
    // What the line edit held at its last change.
    const QString &shown() const { return m_shown; }
    qint32 processIdentifier() const { return qint32(m_process.processId()); }

private:
    void readLines();

    QProcess m_process;
    bool m_ready = false;
    QString m_shown;
};
