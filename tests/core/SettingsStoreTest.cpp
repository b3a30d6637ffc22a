#include "tests/core/SettingsStoreFixture.h"

#include <QSignalSpy>

namespace {

QJsonObject recordWith(const std::function<void(VozoZovurido &)> &change)
{
    VozoZovurido record = VozoZovurido::defaultValue();
    change(record);
    return record.toJson();
}

} // namespace

class SettingsStoreTest : public SettingsStoreFixture
{
};

TEST_F(SettingsStoreTest, AFreshInstallationStartsFromTheDefaultsWithoutWriting)
{
    SettingsStore &store = launch();
    EXPECT_EQ(store.settings(), VozoZovurido::defaultValue());
    EXPECT_EQ(storedRecord(), std::nullopt);
    EXPECT_EQ(store.activePersona().id, QStringLiteral("default"));
}

TEST_F(SettingsStoreTest, MutationsArePublishedOnceAndSurviveARestart)
{
    SettingsStore &store = launch();
    QSignalSpy spy(&store, &SettingsStore::settingsChanged);
    store.update([](VozoZovurido &r) {
        r.modelName = QStringLiteral("custom-model");
        r.polisherCustomInstruction = QStringLiteral("用中文");
    });
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.first().first().value<VozoZovurido>().modelName, QStringLiteral("custom-model"));
    store.update([](VozoZovurido &) {});
    EXPECT_EQ(spy.count(), 1) << "an unchanged record is not published again";
    store.updateSelectedInputDeviceUID(QStringLiteral("mic-1"));

    const VozoZovurido before = store.settings();
    SettingsStore &next = launch();
    EXPECT_EQ(next.settings(), before);
    EXPECT_EQ(next.settings().selectedInputDeviceUID, QStringLiteral("mic-1"));
    next.updateSelectedInputDeviceUID(std::nullopt);
    EXPECT_FALSE(storedRecord()->contains(QStringLiteral("selectedInputDeviceUID")));
}

TEST_F(SettingsStoreTest, TheHotkeyRuleAppliesAtStartAndOnEveryMutation)
{
    struct Case
    {
        const char *name;
        HotkeyDescriptor hotkey;
        HotkeyDescriptor handsFree;
        bool useFnLongPress;
        HotkeyDescriptor expectedHotkey;
        bool expectedFn;
    };
    const HotkeyDescriptor controlSpace{49, 0x1000};
    const HotkeyDescriptor commandK{40, 0x100};
    const Case cases[] = {
        {"control space becomes Fn", controlSpace, HotkeyDescriptor::fnSpace(), true, HotkeyDescriptor::fnKey(), true},
        {"control space stays without the Fn gesture", controlSpace, HotkeyDescriptor::fnSpace(), false, controlSpace, false},
        {"disabled push-to-talk turns Fn off", HotkeyDescriptor::disabled(), commandK, true, HotkeyDescriptor::disabled(), false},
        {"both disabled return to Fn", HotkeyDescriptor::disabled(), HotkeyDescriptor::disabled(), false, HotkeyDescriptor::fnKey(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        storeRecord(recordWith([&](VozoZovurido &r) {
            r.hotkey = c.hotkey;
            r.handsFreeHotkey = c.handsFree;
            r.useFnLongPress = c.useFnLongPress;
        }));
        SettingsStore &store = launch();
        EXPECT_EQ(store.settings().hotkey, c.expectedHotkey);
        EXPECT_EQ(store.settings().useFnLongPress, c.expectedFn);
        EXPECT_EQ(store.settings().handsFreeHotkey, c.handsFree) << "the hands-free shortcut is never touched";
        EXPECT_EQ(HotkeyDescriptor::fromJson(storedRecord()->value(QStringLiteral("hotkey"))), c.expectedHotkey);
    }
    SettingsStore &store = launch();
    store.update([](VozoZovurido &r) {
        r.hotkey = HotkeyDescriptor::disabled();
        r.handsFreeHotkey = HotkeyDescriptor::disabled();
    });
    EXPECT_EQ(store.settings().hotkey, HotkeyDescriptor::fnKey());
    EXPECT_TRUE(store.settings().useFnLongPress);
}

TEST_F(SettingsStoreTest, StartRepairsPersonasAndSuspendsMeetingFeatures)
{
    storeRecord(recordWith([](VozoZovurido &r) {
        r.personas.clear();
        r.activePersonaID = QStringLiteral("gone");
        r.enableMeetingDetection = true;
        r.autoGenerateMeetingSummary = true;
        r.autoGenerateMeetingNotes = true;
    }));
    SettingsStore &store = launch();
    EXPECT_EQ(store.settings().personas, PersonaConfig::builtinPersonas());
    EXPECT_EQ(store.settings().activePersonaID, QStringLiteral("default"));
    EXPECT_FALSE(store.settings().enableMeetingDetection);
    EXPECT_FALSE(store.settings().autoGenerateMeetingSummary);
    EXPECT_FALSE(store.settings().autoGenerateMeetingNotes);
    EXPECT_EQ(VozoZovurido::decode(*storedRecord()).record, store.settings());

    storeRecord(recordWith([](VozoZovurido &r) { r.activePersonaID = QStringLiteral("gone"); }));
    EXPECT_EQ(launch().settings().activePersonaID, QStringLiteral("default")) << "an unknown active id becomes the first persona's";
}

TEST_F(SettingsStoreTest, AnUnreadableStoredRecordKeepsWhatItCanAndIsBackedUp)
{
    QJsonObject stored = recordWith([](VozoZovurido &r) { r.updateChannel = QStringLiteral("beta"); });
    stored.insert(QStringLiteral("streamingPreviewMode"), QStringLiteral("subtitles"));
    stored.remove(QStringLiteral("launchAtLogin"));
    stored.insert(QStringLiteral("futureField"), 1);
    storeRecord(stored);
    const QByteArray original = QJsonDocument(stored).toJson(QJsonDocument::Compact);

    SettingsStore &store = launch();
    EXPECT_EQ(store.settings().updateChannel, QStringLiteral("beta")) << "the user's settings are not wiped";
    EXPECT_EQ(store.settings().streamingPreviewMode, StreamingPreviewMode::streaming);
    store.update([](VozoZovurido &r) { r.autoCapitalize = false; });
    EXPECT_EQ(defaults().data(SettingsStore::settingsBackupKey), original) << "the stored value is kept as it was";
    EXPECT_EQ(storedRecord()->value(QStringLiteral("updateChannel")).toString(), QStringLiteral("beta"));

    defaults().setData(SettingsStore::settingsKey, "not json");
    EXPECT_EQ(launch().settings(), VozoZovurido::defaultValue());
    EXPECT_EQ(defaults().data(SettingsStore::settingsBackupKey), QByteArray("not json"));
}

TEST_F(SettingsStoreTest, EnvironmentOverridesModelsAndKeys)
{
    environment.setVariable("PELLIN_ASR_MODEL_KEY", "");
    environment.setVariable("pellin_asr_model_key", "ignored");
    environment.setVariable("pellin_polish_modelkey", "polish-key");
    environment.setVariable("pellin_asr_model", "env-asr");
    environment.setVariable("PELLIN_TASK_MODEL", "");
    SettingsStore &store = launch();
    EXPECT_EQ(keychain.read(SettingsStore::apiKeyKey), std::nullopt) << "the first set name wins, even empty";
    EXPECT_EQ(keychain.read(SettingsStore::polisherApiKeyKey), QStringLiteral("polish-key"));
    EXPECT_EQ(store.settings().modelName, QStringLiteral("env-asr"));
    EXPECT_EQ(store.settings().taskAgentModelName, VozoZovurido::defaultValue().taskAgentModelName);
    EXPECT_EQ(storedRecord()->value(QStringLiteral("modelName")).toString(), QStringLiteral("env-asr"));

    qunsetenv("pellin_asr_model");
    SettingsStore &next = launch();
    EXPECT_EQ(next.settings().modelName, QStringLiteral("env-asr")) << "an override stays in the record";

    next.setASRAPIKey(QStringLiteral("k"));
    EXPECT_EQ(keychain.read(SettingsStore::apiKeyKey), QStringLiteral("k"));
    next.setASRAPIKey(QString());
    EXPECT_EQ(keychain.read(SettingsStore::apiKeyKey), std::nullopt);
}

TEST_F(SettingsStoreTest, ActivePersonaAndPersonaUpdates)
{
    SettingsStore &store = launch();
    QSignalSpy spy(&store, &SettingsStore::settingsChanged);
    store.setActivePersona(QStringLiteral("default"));
    store.setActivePersona(QStringLiteral("nobody"));
    EXPECT_EQ(spy.count(), 0);
    store.setActivePersona(QStringLiteral("boss"));
    EXPECT_EQ(store.activePersona().id, QStringLiteral("boss"));

    PersonaConfig mine = PersonaConfig::builtinPersonas().at(2);
    mine.id = QStringLiteral("101");
    store.updatePersonas({mine}, QStringLiteral("boss"));
    EXPECT_EQ(store.settings().activePersonaID, QStringLiteral("101"));
    store.updatePersonas({}, std::nullopt);
    EXPECT_TRUE(store.settings().personas.isEmpty());
    EXPECT_EQ(store.settings().activePersonaID, QStringLiteral("default"));
    EXPECT_EQ(store.activePersona().id, QStringLiteral("default"));
    EXPECT_EQ(launch().settings().personas.size(), 7) << "the next launch restores the catalogue";
}

TEST_F(SettingsStoreTest, VersionPromptRecordsArePerUser)
{
    SettingsStore &store = launch();
    const QDateTime shown(QDate(2024, 3, 4), QTime(5, 6, 7), Qt::UTC);
    store.setRecommendedVersionPromptDate(shown);
    store.setRecommendedVersionPromptIdentifier(QStringLiteral("  1.2.3 \n"));
    EXPECT_EQ(defaults().date(QStringLiteral("roda_version_prompt_user_default")), shown);
    EXPECT_EQ(defaults().string(QStringLiteral("roda_version_prompt_identifier_user_default")), QStringLiteral("1.2.3"));

    store.setActiveUserID(QStringLiteral("42"));
    EXPECT_EQ(store.recommendedVersionPromptDate(), std::nullopt);
    store.setRecommendedVersionPromptIdentifier(QStringLiteral("2.0"));
    EXPECT_EQ(defaults().string(QStringLiteral("roda_version_prompt_identifier_user_42")), QStringLiteral("2.0"));
    store.setRecommendedVersionPromptIdentifier(QStringLiteral("   "));
    EXPECT_FALSE(defaults().contains(QStringLiteral("roda_version_prompt_identifier_user_42")));

    store.setActiveUserID(std::nullopt);
    EXPECT_EQ(store.recommendedVersionPromptDate(), shown);
    store.setRecommendedVersionPromptDate(std::nullopt);
    EXPECT_EQ(store.recommendedVersionPromptDate(), std::nullopt);
}
