#pragma once

#include "platform/PlatformBackend.h"

#include <memory>

class Keychain;

// Every platform service the program uses, made together for one backend. The composition root
// owns it and hands the services to those who need them.
struct PlatformServices
{
    PlatformBackend backend;
    std::unique_ptr<Keychain> keychain;

    ~PlatformServices();
};

std::unique_ptr<PlatformServices> makePlatformServices(PlatformBackend backend);
