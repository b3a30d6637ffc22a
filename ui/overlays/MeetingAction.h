#pragma once

#include <QString>
#include <QUuid>

#include <functional>

// One button of the meeting overlay: its symbol, its title (the tooltip of a stop button; the
// action buttons show only their symbol) and what it runs.
struct MeetingAction
{
    QUuid id = QUuid::createUuid();
    QString symbol;
    QString title;
    std::function<void()> action;
};
