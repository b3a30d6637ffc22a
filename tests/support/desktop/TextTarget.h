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

    // False when the line edit did not get the focus in time, or the program ended first.
    [[nodiscard]] bool waitUntilFocused();
    // Waits until the line edit holds `text`.
    [[nodiscard]] bool waitForText(const QString &text);
    // What the line edit held at its last change.
    const QString &shown() const { return m_shown; }
    // Waits until the line edit's selection is `length` UTF-16 units long, as its last change of
    // selection left it.
    [[nodiscard]] bool waitForSelectionLength(int length);
    // When the line edit last changed, in milliseconds of the monotonic clock as the program saw
    // it; 0 before the first change.
    qint64 changedAt() const { return m_changedAt; }
    // Empties the line edit and waits until it has.
    [[nodiscard]] bool clear();
    // Gives the keyboard focus to the password field below the line edit, soon.
    void focusPasswordField();
    qint32 processIdentifier() const { return qint32(m_process.processId()); }
    // How many times the line edit took Ctrl+C for an interrupt (started with
    // --interrupt-on-ctrl-c), as far as its lines have been read.
    int interruptions() const { return m_interruptions; }
    // How many times the Insert key was pressed in the line edit, with or without modifiers, as
    // far as its lines have been read.
    int insertPresses() const { return m_insertPresses; }
    // Whether text typed or pasted overwrites (started with --insert-toggles-overwrite), as far as
    // its lines have been read.
    bool overwriting() const { return m_overwriting; }

private:
    void readLines();

    QProcess m_process;
    bool m_ready = false;
    bool m_cleared = false;
    QString m_shown;
    int m_selectionLength = 0;
    qint64 m_changedAt = 0;
    int m_interruptions = 0;
    int m_insertPresses = 0;
    bool m_overwriting = false;
};
