#include "ui/widgets/DoubleClickHold.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <algorithm>

std::chrono::milliseconds doubleClickHold(std::chrono::milliseconds transition)
{
    return std::max(transition, std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval()));
}
