#pragma once

#include "platform/ProcessLibraries.h"

#include <QHash>

// The processes' libraries as a test sets them; a process the test named none for cannot be
// inspected.
class FakeProcessLibraries final : public ProcessLibraries
{
public:
    std::optional<QStringList> mappedLibraries(qint32 processIdentifier) override
    {
        const auto found = libraries.constFind(processIdentifier);
        return found == libraries.constEnd() ? std::nullopt : std::optional<QStringList>(*found);
    }

    QHash<qint32, QStringList> libraries;
};
