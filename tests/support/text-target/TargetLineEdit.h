#pragma once

#include <QLineEdit>

// The text target's line edit, which can behave as two kinds of field found in editors: one whose
// copy with nothing selected copies the whole line, and a terminal panel, where Ctrl+C interrupts
// the program running in it instead of copying.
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
    };

    explicit TargetLineEdit(Behaviour behaviour, QWidget *parent = nullptr);

Q_SIGNALS:
    // Ctrl+C was pressed in a field that interrupts on it.
    void interrupted();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Behaviour m_behaviour;
};
