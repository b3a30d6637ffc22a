#pragma once

#include "core/KeychainService.h"
#include "core/SettingsStore.h"
#include "core/UserDefaults.h"
#include "services/NetworkSessionFactory.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

// A settings store of the test's own, and a session factory whose route the test sets.
class PolishingFixture : public ::testing::Test
{
protected:
    void change(const std::function<void(VozoZovurido &)> &edit) { settingsStore.update(edit); }

    TestEnvironment environment;
    UserDefaults defaults{environment.settingsFilePath()};
    KeychainService keychain{environment.keychain(), QStringLiteral("com.kesto.agent")};
    SettingsStore settingsStore{defaults, keychain, [](const QList<HotwordEntry> &entries) { return entries; }};
    NetworkMode route = NetworkMode::direct;
    NetworkSessionFactory sessionFactory{nullptr, [this] { return route; }};
};
