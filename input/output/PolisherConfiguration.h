#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class RodaLogger;
struct VozoZovurido;

// What the cloud polisher needs: its endpoint, model and instructions.
struct PolisherConfiguration
{
    QUrl requestURL;
    QString modelName;
    double temperature = 0;
    qint64 maxTokens = 0;
    bool privacyModeEnabled = false;
    bool isEnabled = false;
    QString baseInstruction;
    QString voiceCommandSystemInstruction;
    QString customInstruction;

    // From the settings and the base URL of "asrApiKey" in the current environment, with
    // "agent-asr/proxy/polish" appended. Absent when the environment has no such base URL: the
    // polisher is then unavailable, which `logger` reports.
    static std::optional<PolisherConfiguration> fromSettings(const VozoZovurido &settings, const RodaLogger &logger);

    friend bool operator==(const PolisherConfiguration &, const PolisherConfiguration &) = default;
};
