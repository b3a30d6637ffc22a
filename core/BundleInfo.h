#pragma once

#include <QString>

#include <optional>

// The program's own description (version, build) in place of an application bundle's info
// dictionary: the JSON object compiled into the program as ":/vendral/Info.json", then an
// "Info.json" beside the executable, then the environment variable. Empty strings and values
// that are not strings are skipped like missing ones. Safe from any thread.
std::optional<QString> bundleInfoString(const QString &key, const QString &environmentKey);

// The version the application reports everywhere: "0.0.9" when nothing names one.
QString appVersion();
// The build number the application reports: "0" when nothing names one.
QString appBuild();
// "v<version> (<build>)".
QString appVersionDisplayText();
// The platform the program names to the service, for its releases and its feedback reports: "linux".
QString appPlatform();
