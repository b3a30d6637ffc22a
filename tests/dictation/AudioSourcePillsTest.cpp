#include "dictation/AudioSourcePills.h"

#include "core/Localization.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// A pill as the capsule shows it, without its id.
struct Shown
{
    QString title;
    std::optional<QString> symbol;
    RecordingStatusPillStyle style;

    friend bool operator==(const Shown &, const Shown &) = default;
    friend void PrintTo(const Shown &shown, std::ostream *out)
    {
        *out << shown.title.toStdString() << " / " << shown.symbol.value_or(QString()).toStdString() << " / " << int(shown.style);
    }
};

Shown localized(const char *key, const char *symbol, RecordingStatusPillStyle style)
{
    return {localizedString(QLatin1String(key)), QLatin1String(symbol), style};
}

QList<Shown> shown(const QList<RecordingStatusPill> &pills)
{
    QList<Shown> result;
    for (const RecordingStatusPill &pill : pills)
        result.append({pill.title, pill.systemImage, pill.style});
    return result;
}

using Style = RecordingStatusPillStyle;

TEST(AudioSourcePillsTest, PillsFollowTheChosenSourceTheLoopbackDeviceAndStreaming)
{
    const Shown microphone = localized("settings_audio_source_microphone", "mic.fill", Style::normal);
    const Shown missing = localized("app_missing_system_audio_device", "exclamationmark.triangle.fill", Style::caution);
    const Shown systemAudio = localized("settings_audio_source_system_audio", "waveform", Style::accent);
    const Shown notActive = localized("app_system_audio_not_active", "waveform.badge.exclamationmark", Style::caution);
    const Shown selectInSettings = localized("app_select_flow_system_audio_in_settings", "gearshape", Style::caution);
    const Shown streaming{QStringLiteral("Streaming"), QStringLiteral("bolt.horizontal.fill"), Style::accent};

    const QString builtIn = QStringLiteral("Built-in Microphone");
    const QStringList withLoopback{builtIn, QStringLiteral("roda system audio"), QStringLiteral("Speakers")};
    const QStringList withoutLoopback{builtIn, QStringLiteral("Speakers")};
    struct Case
    {
        const char *name;
        AudioInputSource input;
        StreamingPreviewMode mode;
        QStringList devices;
        std::optional<QString> defaultInput;
        QList<Shown> expected;
    };
    const Case cases[] = {
        {"microphone, streaming off",
         AudioInputSource::microphone,
         StreamingPreviewMode::disabled,
         withoutLoopback,
         builtIn,
         {microphone}},
        {"microphone, streaming on",
         AudioInputSource::microphone,
         StreamingPreviewMode::streaming,
         withLoopback,
         builtIn,
         {microphone, streaming}},
        {"system audio without the loopback device",
         AudioInputSource::systemAudio,
         StreamingPreviewMode::disabled,
         withoutLoopback,
         builtIn,
         {missing}},
        {"system audio as the default input, letter case aside",
         AudioInputSource::systemAudio,
         StreamingPreviewMode::disabled,
         withLoopback,
         QStringLiteral("RODA SYSTEM AUDIO"),
         {systemAudio}},
        {"system audio present but another default input, streaming on",
         AudioInputSource::systemAudio,
         StreamingPreviewMode::streaming,
         withLoopback,
         builtIn,
         {notActive, selectInSettings, streaming}},
        {"system audio present but the default input's name unreadable",
         AudioInputSource::systemAudio,
         StreamingPreviewMode::disabled,
         withLoopback,
         std::nullopt,
         {notActive, selectInSettings}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(audioSourcePills(c.input, c.mode, c.devices, c.defaultInput)), c.expected);
    }
}

TEST(AudioSourcePillsTest, EveryPillGetsAFreshId)
{
    const QStringList devices{QStringLiteral("Roda System Audio")};
    QSet<QUuid> ids;
    for (int round = 0; round < 2; ++round) {
        for (const RecordingStatusPill &pill :
             audioSourcePills(AudioInputSource::systemAudio, StreamingPreviewMode::streaming, devices, QStringLiteral("Mic")))
            ids.insert(pill.id);
    }
    EXPECT_EQ(ids.size(), 6);
    EXPECT_FALSE(ids.contains(QUuid()));
}

TEST(AudioSourcePillsTest, PillTitlesExistInBothLanguages)
{
    for (const char *key :
         {"settings_audio_source_microphone", "app_missing_system_audio_device", "settings_audio_source_system_audio",
          "app_system_audio_not_active", "app_select_flow_system_audio_in_settings"}) {
        EXPECT_TRUE(localizedStringIfPresent(QLatin1String(key), AppLanguage::en)) << key;
        EXPECT_TRUE(localizedStringIfPresent(QLatin1String(key), AppLanguage::zhHans)) << key;
    }
}

} // namespace
