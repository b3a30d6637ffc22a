#pragma once

#include "platform/NetworkPath.h"

#include <QHostAddress>
#include <QList>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QString>

#include <optional>

// How the Linux path monitor turns what the system says into a NetworkPath. Kept apart from the
// monitor so that every combination can be checked without changing the machine.
namespace InterfacePathDerivation {

// One network interface as the kernel reports it.
struct InterfaceState
{
    QString name;
    QNetworkInterface::InterfaceType type = QNetworkInterface::Unknown;
    QNetworkInterface::InterfaceFlags flags;
    QList<QHostAddress> addresses;
};

InterfaceState stateOf(const QNetworkInterface &interface);

// Up, running and holding an address that reaches beyond the link itself.
bool isUsable(const InterfaceState &interface);

NetworkPath::InterfaceType pathInterfaceType(const InterfaceState &interface);

// The path is satisfied while a non-loopback interface is usable, or while the system's
// connectivity service (when one answers) says the network is reachable. An interface that works
// counts even when the service says otherwise: the service does not see interfaces it does not
// manage. Without any usable interface the path lists the loopback interface alone, if it works.
NetworkPath derivePath(const QList<InterfaceState> &interfaces, std::optional<QNetworkInformation::Reachability> reachability);

} // namespace InterfacePathDerivation
