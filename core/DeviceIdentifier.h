#pragma once

#include <QString>

#include <optional>

class KeychainService;

// This machine's identifier in UUID form: a keyed hash of the systemd machine id, so the raw
// machine id never leaves the machine and other programs cannot link the two. Absent when no
// machine id can be read.
std::optional<QString> platformUUID();
std::optional<QString> platformUUID(const QString &machineIdPath);

// The installation's identifier: the one kept in the keychain, else the machine's, else a new
// random UUID; kept in the keychain so later launches find the same. Never fails.
QString resolveDeviceIdentifier(const KeychainService &keychain);
QString resolveDeviceIdentifier(const KeychainService &keychain, const std::optional<QString> &machineUUID);
