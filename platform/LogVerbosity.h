#pragma once

// How much the program writes to its terminal. By default only its own information and errors:
// its debug lines (the "com.kesto.agent.*" categories at debug level), the uncategorised debug
// lines of Qt's libraries (Qt Multimedia's hardware-decoder probing) and FFmpeg's own log stay
// quiet. VENDRAL_DEBUG=1 in the environment turns all of them on; QT_LOGGING_RULES, when set,
// still has the last word on Qt's categories.
namespace LogVerbosity {

inline constexpr const char *variable = "VENDRAL_DEBUG";

// True when VENDRAL_DEBUG is set to anything but "" or "0".
bool verbose();

// Installs the logging rules above. Call once, early in the program's start.
void apply();

// Lowers FFmpeg's log to nothing once Qt Multimedia has loaded it (so after the first player was
// made and before it opens its clip), unless verbose. Does nothing where FFmpeg is not loaded.
void quietMediaLibraries();

} // namespace LogVerbosity
