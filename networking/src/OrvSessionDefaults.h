#pragma once

namespace orv::detail {

// The encodings the session announces by default: those every Qt build decodes. On the wire Qt
// puts its own list in their place, which holds them and whatever else it decodes.
inline constexpr char defaultAcceptEncoding[] = "gzip, deflate";

} // namespace orv::detail
