#pragma once

#include "platform/ProcessLibraries.h"

#include <QByteArray>

// A process's libraries as the kernel lists its mappings in /proc/<pid>/maps: a kernel read, quick
// enough for the main thread, open for the user's own processes.
class ProcMapsProcessLibraries final : public ProcessLibraries
{
public:
    std::optional<QStringList> mappedLibraries(qint32 processIdentifier) override;

    // The file names of the shared libraries ("lib…so…", "….so") among the mapped files of
    // /proc/<pid>/maps contents, each once, in the order first mapped.
    static QStringList librariesInMaps(const QByteArray &maps);
};
