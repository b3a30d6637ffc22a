#pragma once

#include "platform/testing/InMemoryKeychain.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTemporaryDir>

// A private world for one test: its own XDG config, data, cache and state folders (so settings,
// user defaults and files written through QStandardPaths land in a temporary folder), and an
// empty in-memory keychain. Restores the environment when destroyed.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment &) = delete;
    TestEnvironment &operator=(const TestEnvironment &) = delete;

    QString root() const { return m_root.path(); }
    // A settings file of its own, in the temporary config folder; it does not exist yet.
    QString settingsFilePath() const;
    InMemoryKeychain &keychain() { return m_keychain; }

    // Sets an environment variable for the test's duration.
    void setVariable(const char *name, const QByteArray &value);

private:
    QTemporaryDir m_root;
    InMemoryKeychain m_keychain;
    QHash<QByteArray, std::optional<QByteArray>> m_saved;
};
