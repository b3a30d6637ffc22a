#include "dictation/NetworkTraceFields.h"

#include "dictation/DictationEnvironment.h"
#include "services/ConnectivityMonitor.h"
#include "services/NetworkMode.h"
#include "services/NetworkSelector.h"

QMap<QString, QString> withNetworkTraceFields(const DictationEnvironment &environment, QMap<QString, QString> extra)
{
    extra.insert(QStringLiteral("networkMode"), rawValue(environment.networkSelector.currentMode()));
    extra.insert(QStringLiteral("networkStatus"), environment.connectivity.statusDescription());
    return extra;
}
