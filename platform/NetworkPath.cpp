#include "platform/NetworkPath.h"

#include <algorithm>

bool NetworkPath::usesInterfaceType(InterfaceType type) const
{
    return std::any_of(availableInterfaces.cbegin(), availableInterfaces.cend(),
                       [type](const Interface &interface) { return interface.type == type; });
}
