#pragma once

#include <QString>

namespace orv::detail {

// The headers with which the manager tells the common-headers interceptor what a request wants:
// whether it takes the common headers ("1" or "0") and its domain key. The interceptor removes
// both before the request leaves, so the two sides must agree on the names.
inline const QString requiresCommonHeadersMarker = QStringLiteral("X-Orv-Requires-Common-Headers");
inline const QString domainKeyMarker = QStringLiteral("X-Orv-Domain-Key");

} // namespace orv::detail
