#include "app/AppTermination.h"

#include "app/AppDelegate.h"

AppTermination::AppTermination(AppDelegate &delegate, QObject *parent)
    : QObject(parent)
    , m_delegate(delegate)
{
    connect(&m_delegate, &AppDelegate::terminationRequested, this, &AppTermination::request);
}

void AppTermination::request()
{
    if (m_pending || m_quitting)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &AppTermination::carryOut, Qt::QueuedConnection);
}

void AppTermination::carryOut()
{
    m_pending = false;
    if (!m_delegate.applicationShouldTerminate())
        return;
    m_quitting = true;
    m_delegate.applicationWillTerminate();
    Q_EMIT finished();
}

#include "moc_AppTermination.cpp"
