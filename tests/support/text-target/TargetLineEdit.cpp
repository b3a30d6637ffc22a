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

} // namespace

TargetLineEdit::TargetLineEdit(Behaviour behaviour, QWidget *parent)
    : QLineEdit(parent)
    , m_behaviour(behaviour)
{
}

void TargetLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (m_behaviour.interruptOnCtrlC && isCtrlC(*event)) {
        event->accept();
        Q_EMIT interrupted();
        return;
    }
    if (m_behaviour.copyLine && event->matches(QKeySequence::Copy) && !hasSelectedText()) {
        event->accept();
        QGuiApplication::clipboard()->setText(text() + QLatin1Char('\n'));
        return;
    }
    QLineEdit::keyPressEvent(event);
}
