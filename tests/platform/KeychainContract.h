#pragma once

#include <QString>

class Keychain;

// Checks the contract every keychain backend keeps, with items of `service` and of a second
// service derived from it; none of them may exist before. Leaves no item behind.
void checkKeychainContract(Keychain &keychain, const QString &service);
