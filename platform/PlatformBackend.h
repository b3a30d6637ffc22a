#pragma once

#include <QString>

// Which implementation of the platform services a process uses. The composition root asks once;
// VENDRAL_PLATFORM=fake runs the program headless on the fakes of platform/testing.
enum class PlatformBackend {
    Linux,
    Fake,
};

PlatformBackend platformBackendFromEnvironment();
QString platformBackendName(PlatformBackend backend);
