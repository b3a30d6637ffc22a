#include "tests/settings/SettingsModelFixture.h"

#include "core/Localization.h"
#include "personas/PreferenceError.h"
#include "tests/support/RunTask.h"
#include "tools/dev-service/HotwordBook.h"

#include <gtest/gtest.h>

namespace {

QStringList numberedWords(int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words.append(QStringLiteral("word%1").arg(i));
    return words;
}

QStringList hotwordIDs(const QList<devservice::DevHotword> &words)
{
    QStringList ids;
    for (const devservice::DevHotword &word : words)
        ids.append(word.id);
    return ids;
}

} // namespace

using SettingsSaveTest = SettingsModelTest;

// 64 words of up to 500 characters are saved, and the lines of the text are what is sent: blank
// lines dropped, each word trimmed, any line break.
TEST_F(SettingsSaveTest, SixtyFourHotWordsAreSaved)
{
    signIn(signedInUser);
    QStringList words = numberedWords(int(SettingsViewModel::hotwordCountLimit) - 1);
    words.append(QString(SettingsViewModel::hotwordLengthLimit, QLatin1Char('x')));
    model->setPolisherHotwordsText(QStringLiteral("  ") + words.join(QStringLiteral("\r\n")) + QStringLiteral("\n \n"));

    testsupport::runTask(model->save());

    EXPECT_EQ(model->hotwordSaveError(), std::nullopt);
    EXPECT_EQ(service().state().hotwords().words(signedInUser).size(), 64);
    EXPECT_EQ(settingsStore->settings().polisherHotwords, words);
    EXPECT_EQ(model->polisherHotwordsText(), words.join(QLatin1Char('\n')));
}

// A list the limits refuse is reported and stays as typed, and the save stops there: neither the
// hot words nor the page's other settings are stored.
TEST_F(SettingsSaveTest, HotWordsOverTheLimitsStopTheWholeSave)
{
    signIn(signedInUser);
    const QString overlong(SettingsViewModel::hotwordLengthLimit + 1, QLatin1Char('x'));
    const QString lengthMessage = localizedString(QStringLiteral("roda_dashboard_single_hotword_cannot_exceed_500_characters"));
    const QString countMessage = localizedString(QStringLiteral("roda_dashboard_hotword_count_cannot_exceed_64"));
    struct Case
    {
        const char *name;
        QStringList words;
        QString expected;
    };
    const QList<Case> cases{
        {"a word over 500 characters", {QStringLiteral("short"), overlong}, lengthMessage},
        {"65 words", numberedWords(65), countMessage},
        {"65 words, one of them too long", numberedWords(64) << overlong, lengthMessage},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const VozoZovurido before = settingsStore->settings();
        model->setPrivacyModeEnabled(!before.privacyModeEnabled);
        model->setMinimumRecordingDuration(before.minimumRecordingDuration + 0.25);
        const QString typed = c.words.join(QLatin1Char('\n'));
        model->setPolisherHotwordsText(typed);

        testsupport::runTask(model->save());

        EXPECT_EQ(model->hotwordSaveError(), c.expected);
        EXPECT_EQ(model->polisherHotwordsText(), typed);
        EXPECT_EQ(settingsStore->settings(), before);
        EXPECT_TRUE(service().state().hotwords().words(signedInUser).isEmpty());
    }
}

// The service keeps more words than the page accepts in one save. A save that leaves such a list
// as it is goes through: the limits are for lists the user changed, so the page's other settings
// are stored and the words are not sent again.
TEST_F(SettingsSaveTest, AnUnchangedStoredListOverTheLimitDoesNotStopTheSave)
{
    signIn(signedInUser);
    const QStringList words = numberedWords(int(SettingsViewModel::hotwordCountLimit) + 6);
    service().state().hotwords().addAll(signedInUser, words);
    ASSERT_TRUE(testsupport::runTask(preferences->refreshHotwords()).hasValue());
    settle();
    ASSERT_EQ(model->polisherHotwordsText(), words.join(QLatin1Char('\n')));
    const QStringList idsOnService = hotwordIDs(service().state().hotwords().words(signedInUser));
    model->setAutoCapitalize(!model->autoCapitalize());
    const bool autoCapitalize = model->autoCapitalize();

    testsupport::runTask(model->save());

    EXPECT_EQ(model->hotwordSaveError(), std::nullopt);
    EXPECT_EQ(settingsStore->settings().autoCapitalize, autoCapitalize);
    EXPECT_EQ(settingsStore->settings().polisherHotwords, words);
    EXPECT_EQ(model->polisherHotwordsText(), words.join(QLatin1Char('\n')));
    EXPECT_EQ(hotwordIDs(service().state().hotwords().words(signedInUser)), idsOnService);
}

// The service does not take the list (nobody is signed in here): the failure is shown, the text
// returns to the stored list and the other settings are saved.
TEST_F(SettingsSaveTest, AFailedHotWordSyncIsShownAndTheRestIsSaved)
{
    settingsStore->replaceHotwords({QStringLiteral("kept")});
    settle();
    model->setPolisherHotwordsText(QStringLiteral("kept\nnew"));
    model->setAutoCapitalize(!model->autoCapitalize());
    const bool autoCapitalize = model->autoCapitalize();

    testsupport::runTask(model->save());

    EXPECT_EQ(model->hotwordSaveError(), PreferenceError::unauthorized().localizedDescription());
    EXPECT_EQ(model->polisherHotwordsText(), QStringLiteral("kept"));
    EXPECT_EQ(settingsStore->settings().autoCapitalize, autoCapitalize);

    // Unchanged hot words are not sent again, and the message goes.
    testsupport::runTask(model->save());
    EXPECT_EQ(model->hotwordSaveError(), std::nullopt);
}

// Only what the page changed is written: values another writer stored since the page took the
// record stay, also those the page mirrors and those it does not follow.
TEST_F(SettingsSaveTest, SaveKeepsWhatAnotherWriterStoredMeanwhile)
{
    const VozoZovurido before = settingsStore->settings();
    model->setPrivacyModeEnabled(!before.privacyModeEnabled);
    model->setMinimumRecordingDuration(1.25);
    settingsStore->update([](VozoZovurido &record) {
        record.launchAtLogin = !record.launchAtLogin;
        record.enableVoiceAgent = !record.enableVoiceAgent;
        record.polisherCustomInstruction = QStringLiteral("from elsewhere");
    });

    testsupport::runTask(model->save());

    const VozoZovurido after = settingsStore->settings();
    EXPECT_EQ(after.privacyModeEnabled, !before.privacyModeEnabled);
    EXPECT_DOUBLE_EQ(after.minimumRecordingDuration, 1.25);
    EXPECT_EQ(after.launchAtLogin, !before.launchAtLogin);
    EXPECT_EQ(after.enableVoiceAgent, !before.enableVoiceAgent);
    EXPECT_EQ(after.polisherCustomInstruction, QStringLiteral("from elsewhere"));
    EXPECT_FALSE(after.enableMeetingDetection);
}
