#include "platform/linux/InterfacePathDerivation.h"

#include <algorithm>

namespace InterfacePathDerivation {

namespace {

bool isLoopback(const InterfaceState &interface)
{
    return interface.flags.testFlag(QNetworkInterface::IsLoopBack) || interface.type == QNetworkInterface::Loopback;
}

bool reachesBeyondLink(const QHostAddress &address)
{
    return !address.isNull() && !address.isLinkLocal();
}

bool isReachable(std::optional<QNetworkInformation::Reachability> reachability)
{
    if (!reachability)
        return false;
    switch (*reachability) {
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
        return true;
    case QNetworkInformation::Reachability::Unknown:
    case QNetworkInformation::Reachability::Disconnected:
        break;
    }
    return false;
}

NetworkPath::Interface pathInterface(const InterfaceState &interface)
{
    return {interface.name, pathInterfaceType(interface)};
}

} // namespace

InterfaceState stateOf(const QNetworkInterface &interface)
{
    InterfaceState state{interface.name(), interface.type(), interface.flags(), {}};
    for (const QNetworkAddressEntry &entry : interface.addressEntries())
        state.addresses.append(entry.ip());
    return state;
}

bool isUsable(const InterfaceState &interface)
{
    const bool running = interface.flags.testFlag(QNetworkInterface::IsUp)
        && interface.flags.testFlag(QNetworkInterface::IsRunning);
    return running && std::any_of(interface.addresses.cbegin(), interface.addresses.cend(), reachesBeyondLink);
}

NetworkPath::InterfaceType pathInterfaceType(const InterfaceState &interface)
{
    if (isLoopback(interface))
        return NetworkPath::InterfaceType::loopback;
    switch (interface.type) {
    case QNetworkInterface::Wifi:
        return NetworkPath::InterfaceType::wifi;
    case QNetworkInterface::Ethernet:
        return NetworkPath::InterfaceType::wiredEthernet;
    case QNetworkInterface::Phonet:
    case QNetworkInterface::Ieee80216:
        return NetworkPath::InterfaceType::cellular;
    default:
        break;
    }
    // Mobile broadband modems often present raw-IP interfaces of no known hardware type.
    if (interface.name.startsWith(QLatin1String("wwan")))
        return NetworkPath::InterfaceType::cellular;
    return NetworkPath::InterfaceType::other;
}

NetworkPath derivePath(const QList<InterfaceState> &interfaces, std::optional<QNetworkInformation::Reachability> reachability)
{
    NetworkPath path;
    for (const InterfaceState &interface : interfaces) {
        if (!isLoopback(interface) && isUsable(interface))
            path.availableInterfaces.append(pathInterface(interface));
    }
    const bool satisfied = !path.availableInterfaces.isEmpty() || isReachable(reachability);
    path.status = satisfied ? NetworkPath::Status::satisfied : NetworkPath::Status::unsatisfied;
    if (path.availableInterfaces.isEmpty()) {
        for (const InterfaceState &interface : interfaces) {
            if (isLoopback(interface) && isUsable(interface))
                path.availableInterfaces.append(pathInterface(interface));
        }
    }
    return path;
}

} // namespace InterfacePathDerivation
