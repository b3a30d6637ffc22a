#pragma once

#include <QLineEdit>

// The text target's line edit, which can behave as kinds of field found in editors: one whose copy
// with nothing selected copies the whole line, a terminal panel, where Ctrl+C interrupts the
// program running in it instead of copying and other keys reach that program as input, a modal
// editor's, where Insert switches to overwriting, and one whose copy takes the last selection
// after it was deselected.
class TargetLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    struct Behaviour
    {
        // A copy (any of QKeySequence::Copy's keys) with nothing selected copies the whole line
        // and a line break; with a selection it copies the selection.
        bool copyLine = false;
        // Ctrl+C is an interrupt: it copies nothing. Ctrl+Insert still copies.
        bool interruptOnCtrlC = false;
        // As a terminal, Insert with or without modifiers is input to the program running there:
        // the text of its escape sequence ("\x1b[2;5~" for Ctrl+Insert) goes in at the caret.
        bool insertIsInput = false;
        // As Vim, Insert (without Shift, which pastes) switches overwriting on and off; while it is
        // on, text typed or pasted replaces as many characters after the caret.
        bool insertTogglesOverwrite = false;
        // As Emacs, a copy takes the last text selected even after it was deselected, and a copy
        // of a selection deselects it.
        bool copyInactiveRegion = false;
    };

    explicit TargetLineEdit(Behaviour behaviour, QWidget *parent = nullptr);

Q_SIGNALS:
    // Ctrl+C was pressed in a field that interrupts on it.
    void interrupted();
    // The Insert key was pressed, with or without modifiers.
    void insertPressed();
    void overwritingChanged(bool overwriting);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Whether the key was taken for something of the field's kind, which it then did.
    bool takenAsProgramInput(const QKeyEvent &event);
    bool takenAsCopy(const QKeyEvent &event);
    bool takenAsModeSwitch(const QKeyEvent &event);
    // Selects as many characters after the caret as the key types or pastes, where nothing is
    // selected, so that they are replaced.
    void makeRoomToOverwrite(const QKeyEvent &event);

    Behaviour m_behaviour;
    bool m_overwriting = false;
    // The last text selected, for a copy of the inactive region.
    QString m_region;
};
