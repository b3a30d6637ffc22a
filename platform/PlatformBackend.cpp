#include "platform/PlatformBackend.h"

#include <QtGlobal>

PlatformBackend platformBackendFromEnvironment()
{
    return qEnvironmentVariable("VENDRAL_PLATFORM") == QLatin1String("fake") ? PlatformBackend::Fake : PlatformBackend::Linux;
}

QString platformBackendName(PlatformBackend backend)
{
    switch (backend) {
    case PlatformBackend::Linux:
        return QStringLiteral("linux");
    case PlatformBackend::Fake:
        return QStringLiteral("fake");
    }
    return {};
}
