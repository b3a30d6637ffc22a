#include "TargetLineEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

namespace {

// The literal chord, not whatever else the platform maps to a copy.
bool isCtrlC(const QKeyEvent &event)
{
    return event.key() == Qt::Key_C && event.modifiers() == Qt::ControlModifier;
}

// What a terminal sends for the Insert key: ESC [2~, or ESC [2;<1 + Shift 1 + Alt 2 + Ctrl 4>~
// with modifiers.
QString insertKeySequence(Qt::KeyboardModifiers modifiers)
{
    const int code = 1 + (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0) + (modifiers.testFlag(Qt::AltModifier) ? 2 : 0)
        + (modifiers.testFlag(Qt::ControlModifier) ? 4 : 0);
    return code == 1 ? QStringLiteral("\x1b[2~") : QStringLiteral("\x1b[2;%1~").arg(code);
}

} // namespace

TargetLineEdit::TargetLineEdit(Behaviour behaviour, QWidget *parent)
    : QLineEdit(parent)
    , m_behaviour(behaviour)
{
    connect(this, &QLineEdit::selectionChanged, this, [this] {
        if (hasSelectedText())
            m_region = selectedText();
    });
}

void TargetLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Insert)
        Q_EMIT insertPressed();
    if (takenAsProgramInput(*event) || takenAsCopy(*event) || takenAsModeSwitch(*event)) {
        event->accept();
        return;
    }
    if (m_overwriting)
        makeRoomToOverwrite(*event);
    QLineEdit::keyPressEvent(event);
}

bool TargetLineEdit::takenAsProgramInput(const QKeyEvent &event)
{
    if (m_behaviour.interruptOnCtrlC && isCtrlC(event)) {
        Q_EMIT interrupted();
        return true;
    }
    if (m_behaviour.insertIsInput && event.key() == Qt::Key_Insert) {
        insert(insertKeySequence(event.modifiers()));
        return true;
    }
    return false;
}

bool TargetLineEdit::takenAsCopy(const QKeyEvent &event)
{
    if (!event.matches(QKeySequence::Copy))
        return false;
    if (m_behaviour.copyLine && !hasSelectedText()) {
        QGuiApplication::clipboard()->setText(text() + QLatin1Char('\n'));
        return true;
    }
    if (m_behaviour.copyInactiveRegion) {
        QGuiApplication::clipboard()->setText(m_region);
        deselect();
        return true;
    }
    return false;
}

bool TargetLineEdit::takenAsModeSwitch(const QKeyEvent &event)
{
    if (!m_behaviour.insertTogglesOverwrite || event.key() != Qt::Key_Insert || event.matches(QKeySequence::Paste))
        return false;
    m_overwriting = !m_overwriting;
    Q_EMIT overwritingChanged(m_overwriting);
    return true;
}

void TargetLineEdit::makeRoomToOverwrite(const QKeyEvent &event)
{
    if (hasSelectedText())
        return;
    const QString incoming = event.matches(QKeySequence::Paste) ? QGuiApplication::clipboard()->text() : event.text();
    if (!incoming.isEmpty() && incoming.front().isPrint())
        setSelection(cursorPosition(), int(incoming.size()));
}
