#pragma once

#include "core/KeychainService.h"
#include "core/LocalizationManager.h"
#include "core/SettingsStore.h"
#include "core/UserDefaults.h"
#include "personas/UserPreferenceCoordinator.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <memory>

// A settings store over a user-defaults file and keychain of the test's own; a new store on the
// same file stands for the next launch.
class SettingsStoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LocalizationManager::resetSharedForTesting();
        for (const char *name : {"PELLIN_ASR_MODEL_KEY", "pellin_asr_modelkey", "pellin_asr_model_key", "PELLIN_POLISH_MODEL_KEY",
                                 "pellin_polish_modelkey", "pellin_polish_model_key", "PELLIN_ASR_MODEL", "pellin_asr_model",
                                 "PELLIN_POLISH_MODEL", "pellin_polish_model", "PELLIN_TASK_MODEL", "pellin_task_model"}) {
            environment.setVariable(name, {});
            qunsetenv(name);
        }
    }

    UserDefaults &defaults()
    {
        if (!m_defaults)
            m_defaults = std::make_unique<UserDefaults>(environment.settingsFilePath());
        return *m_defaults;
    }

    void storeRecord(const QJsonObject &json)
    {
        defaults().setData(SettingsStore::settingsKey, QJsonDocument(json).toJson(QJsonDocument::Compact));
    }

    // The store of a new launch: fresh user defaults read from the same file.
    SettingsStore &launch()
    {
        m_store.reset();
        m_defaults.reset();
        m_store = std::make_unique<SettingsStore>(defaults(), keychain, &UserPreferenceCoordinator::normalizedHotwordEntries);
        return *m_store;
    }

    std::optional<QJsonObject> storedRecord()
    {
        const std::optional<QByteArray> text = storedRecordText();
        return text ? std::optional(QJsonDocument::fromJson(*text).object()) : std::nullopt;
    }

    // The record's JSON text as the file holds it now.
    std::optional<QByteArray> storedRecordText()
    {
        return UserDefaults(environment.settingsFilePath()).data(SettingsStore::settingsKey);
    }

    // Replaces the whole user-defaults file, as a hand edit or another program would.
    void writeSettingsFile(const QByteArray &content)
    {
        const QString path = environment.settingsFilePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    TestEnvironment environment;
    KeychainService keychain{environment.keychain(), QStringLiteral("com.kesto.agent")};

private:
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<SettingsStore> m_store;
};
