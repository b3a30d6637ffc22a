#include "core/ProgramQuit.h"

ProgramQuit::ProgramQuit(QObject *parent)
    : QObject(parent)
{
}

void ProgramQuit::begin()
{
    if (m_hasBegun)
        return;
    m_hasBegun = true;
    Q_EMIT began();
}

#include "moc_ProgramQuit.cpp"
