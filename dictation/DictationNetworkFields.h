#pragma once

#include <QMap>
#include <QString>

class RodaCoordinator;

// The route and connectivity of the moment, as the dictation's diagnostics carry them.
namespace DictationNetworkFields {

// "direct" or "proxy": the route the network selector uses now.
QString networkMode(RodaCoordinator &coordinator);
// The connectivity monitor's description of the network.
QString networkStatus(RodaCoordinator &coordinator);
// {"networkMode", "networkStatus"}, read now.
QMap<QString, QString> current(RodaCoordinator &coordinator);

} // namespace DictationNetworkFields
