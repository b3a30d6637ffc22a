#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// Calls its closure for every pointer movement inside the window that holds a given widget, and
// for none in the application's other windows. The events go on unchanged.
class MouseMoveMonitor final : public QObject
{
    Q_OBJECT

public:
    MouseMoveMonitor(QWidget &watched, std::function<void()> onMouseMoved);

protected:
    bool eventFilter(QObject *target, QEvent *event) override;

private:
    QPointer<QWidget> m_watched;
    const std::function<void()> m_onMouseMoved;
};
