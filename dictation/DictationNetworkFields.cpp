#include "dictation/DictationNetworkFields.h"

#include "dictation/RodaCoordinator.h"
#include "services/ConnectivityMonitor.h"
#include "services/NetworkMode.h"
#include "services/NetworkSelector.h"

namespace DictationNetworkFields {

QString networkMode(RodaCoordinator &coordinator)
{
    return rawValue(coordinator.environment().networkSelector.currentMode());
}

QString networkStatus(RodaCoordinator &coordinator)
{
    return coordinator.environment().connectivity.statusDescription();
}

QMap<QString, QString> current(RodaCoordinator &coordinator)
{
    return {{QStringLiteral("networkMode"), networkMode(coordinator)},
            {QStringLiteral("networkStatus"), networkStatus(coordinator)}};
}

} // namespace DictationNetworkFields
