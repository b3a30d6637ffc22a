#include "platform/PlatformServices.h"

#include "platform/linux/SecretServiceKeychain.h"
#include "platform/testing/InMemoryKeychain.h"

PlatformServices::~PlatformServices() = default;

std::unique_ptr<PlatformServices> makePlatformServices(PlatformBackend backend)
{
    auto services = std::make_unique<PlatformServices>();
    services->backend = backend;
    switch (backend) {
    case PlatformBackend::Linux:
        services->keychain = std::make_unique<SecretServiceKeychain>();
        break;
    case PlatformBackend::Fake:
        services->keychain = std::make_unique<InMemoryKeychain>();
        break;
    }
    return services;
}
