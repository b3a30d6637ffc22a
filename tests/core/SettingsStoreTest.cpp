#include "core/DebugTracer.h"
#include "core/SettingsStoreOverrideTrace.h"
#include "tests/core/SettingsStoreFixture.h"
#include "tests/support/LogCapture.h"

#include <QRegularExpression>

#include <QSignalSpy>

#include <limits>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

QJsonObject recordWith(const std::function<void(VozoZovurido &)> &change)
{
    VozoZovurido record = VozoZovurido::defaultValue();
    change(record);
    return record.toJson();
}

// Counts the writes of a file. Each write of the user defaults renames a complete new file over
// the old one, and the kernel queues the event as the rename happens: reading the queue needs
// no wait.
class FileWriteCounter
{
public:
    explicit FileWriteCounter(const QString &path)
        : m_name(QFile::encodeName(QFileInfo(path).fileName()))
        , m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
        EXPECT_GE(inotify_add_watch(m_fd, folder.constData(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
    }
    ~FileWriteCounter() { ::close(m_fd); }
    FileWriteCounter(const FileWriteCounter &) = delete;
    FileWriteCounter &operator=(const FileWriteCounter &) = delete;

    int count()
    {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t length; (length = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (const char *next = buffer; next < buffer + length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(next);
                if (event->len > 0 && m_name == event->name)
                    ++m_count;
                next += sizeof(inotify_event) + event->len;
            }
        }
        return m_count;
    }

private:
    const QByteArray m_name;
    const int m_fd;
    int m_count = 0;
};

// The record's JSON text with one number written as given, which QJsonObject could not hold.
QByteArray recordTextWithNumber(const char *field, const char *number)
{
    QJsonObject json = recordWith([](VozoZovurido &r) { r.updateChannel = QStringLiteral("beta"); });
    json.insert(QLatin1String(field), QStringLiteral("@number@"));
    return QJsonDocument(json).toJson(QJsonDocument::Compact).replace("\"@number@\"", QByteArray(number));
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

TEST_F(SettingsStoreTest, EveryMutationIsPublishedOnceAndSurvivesARestart)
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
    ASSERT_EQ(spy.count(), 2) << "an unchanged record is published too";
    EXPECT_EQ(spy.last().first().value<VozoZovurido>(), store.settings());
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
        {"both disabled return to Fn", HotkeyDescriptor::disabled(), HotkeyDescriptor::disabled(), false,
         HotkeyDescriptor::fnKey(), true},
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

TEST_F(SettingsStoreTest, AChangeTheHotkeyRuleUndoesIsStillPublished)
{
    // A shortcut control shows "disabled" as soon as the user picks it; the published record
    // tells it to go back to Fn.
    storeRecord(recordWith([](VozoZovurido &r) { r.handsFreeHotkey = HotkeyDescriptor::disabled(); }));
    SettingsStore &store = launch();
    QSignalSpy spy(&store, &SettingsStore::settingsChanged);
    store.update([](VozoZovurido &r) { r.hotkey = HotkeyDescriptor::disabled(); });
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.first().first().value<VozoZovurido>().hotkey, HotkeyDescriptor::fnKey());
    const VozoZovurido published = store.settings();
    EXPECT_EQ(launch().settings(), published);
}

TEST_F(SettingsStoreTest, StartRepairsAreMadeTogetherAndWrittenOnce)
{
    storeRecord(recordWith([](VozoZovurido &r) {
        r.personas.clear();
        r.activePersonaID = QStringLiteral("gone");
        r.hotkey = {49, 0x1000};
        r.enableMeetingDetection = true;
        r.autoGenerateMeetingSummary = true;
        r.autoGenerateMeetingNotes = true;
    }));
    environment.setVariable("PELLIN_POLISH_MODEL", "env-polisher");
    FileWriteCounter writes(environment.settingsFilePath());
    SettingsStore &store = launch();
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(store.settings().personas, PersonaConfig::builtinPersonas());
    EXPECT_EQ(store.settings().activePersonaID, QStringLiteral("default"));
    EXPECT_EQ(store.settings().hotkey, HotkeyDescriptor::fnKey());
    EXPECT_EQ(store.settings().polisherModelName, QStringLiteral("env-polisher"));
    EXPECT_FALSE(store.settings().enableMeetingDetection);
    EXPECT_FALSE(store.settings().autoGenerateMeetingSummary);
    EXPECT_FALSE(store.settings().autoGenerateMeetingNotes);
    EXPECT_EQ(VozoZovurido::decode(*storedRecord()).record, store.settings());
    launch();
    EXPECT_EQ(writes.count(), 1) << "a repaired record needs no write at the next start";

    storeRecord(recordWith([](VozoZovurido &r) { r.activePersonaID = QStringLiteral("gone"); }));
    EXPECT_EQ(launch().settings().activePersonaID, QStringLiteral("default"))
        << "an unknown active id becomes the first persona's";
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

TEST_F(SettingsStoreTest, ARecordStoredAsAnotherTypeIsKeptAsideAndLogged)
{
    const QByteArray entries[] = {
        R"({"string":"{\"modelName\":\"mine\"}"})",
        R"({"data":12345})",
        R"({"data":"** not base64 **"})",
        R"({"integer":"7"})",
        "42",
    };
    for (const QByteArray &entry : entries) {
        SCOPED_TRACE(entry.toStdString());
        writeSettingsFile("{\"" + SettingsStore::settingsKey.toLatin1() + "\": " + entry + "}");
        LogCapture capture;
        SettingsStore &store = launch();
        EXPECT_EQ(store.settings(), VozoZovurido::defaultValue());
        EXPECT_EQ(defaults().data(SettingsStore::settingsBackupKey), entry) << "kept as the file held it";
        EXPECT_TRUE(capture.allText().contains(QStringLiteral("kept under ") + SettingsStore::settingsBackupKey))
            << qPrintable(capture.allText());

        store.update([](VozoZovurido &r) { r.autoCapitalize = false; });
        EXPECT_FALSE(launch().settings().autoCapitalize);
        EXPECT_EQ(defaults().data(SettingsStore::settingsBackupKey), entry) << "the change does not replace the backup";
    }
}

TEST_F(SettingsStoreTest, ASettingsFileThatCannotBeReadIsLeftAloneForTheRun)
{
    // A folder in place of the file: unreadable even for root, who reads a file without permissions.
    const QString path = environment.settingsFilePath();
    ASSERT_TRUE(QDir().mkpath(path));
    LogCapture capture;
    SettingsStore &store = launch();
    EXPECT_EQ(store.saveStatus(), SettingsStore::SaveStatus::ReadOnly);
    EXPECT_TRUE(capture.allText().contains(QStringLiteral("settings file could not be read"))) << qPrintable(capture.allText());

    QSignalSpy status(&store, &SettingsStore::saveStatusChanged);
    store.update([](VozoZovurido &r) { r.modelName = QStringLiteral("for this run"); });
    EXPECT_EQ(store.settings().modelName, QStringLiteral("for this run"));
    EXPECT_FALSE(store.persist());
    EXPECT_EQ(store.saveStatus(), SettingsStore::SaveStatus::ReadOnly);
    EXPECT_EQ(status.count(), 0);
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_TRUE(QDir(path).isEmpty());
}

TEST_F(SettingsStoreTest, AFailedWriteIsReportedAndTheNextWriteCarriesTheChange)
{
    SettingsStore &store = launch();
    // A file where the config folder should be: no write gets through, even for root.
    const QString folder = QFileInfo(environment.settingsFilePath()).absolutePath();
    {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    QSignalSpy status(&store, &SettingsStore::saveStatusChanged);
    LogCapture capture;
    store.update([](VozoZovurido &r) { r.modelName = QStringLiteral("held in memory"); });
    EXPECT_EQ(store.saveStatus(), SettingsStore::SaveStatus::Failed);
    ASSERT_EQ(status.count(), 1);
    EXPECT_EQ(status.first().first().value<SettingsStore::SaveStatus>(), SettingsStore::SaveStatus::Failed);
    EXPECT_FALSE(store.persist());
    EXPECT_EQ(status.count(), 1) << "only a change of the status is signalled";
    EXPECT_TRUE(capture.allText().contains(QStringLiteral("Settings could not be saved")));

    ASSERT_TRUE(QFile::remove(folder));
    store.update([](VozoZovurido &r) { r.polisherCustomInstruction = QStringLiteral("later"); });
    EXPECT_EQ(store.saveStatus(), SettingsStore::SaveStatus::Saved);
    EXPECT_EQ(status.count(), 2);
    const VozoZovurido afterRestart = launch().settings();
    EXPECT_EQ(afterRestart.modelName, QStringLiteral("held in memory"));
    EXPECT_EQ(afterRestart.polisherCustomInstruction, QStringLiteral("later"));
}

TEST_F(SettingsStoreTest, ANumberWithoutAJsonFormIsNeverWritten)
{
    SettingsStore &store = launch();
    store.update([](VozoZovurido &r) { r.endpointTimeout = 5; });
    store.update([](VozoZovurido &r) { r.endpointTimeout = std::numeric_limits<double>::infinity(); });
    EXPECT_EQ(store.saveStatus(), SettingsStore::SaveStatus::Failed);
    EXPECT_EQ(storedRecord()->value(QStringLiteral("endpointTimeout")).toDouble(), 5) << "the stored record stays as it was";
    store.update([](VozoZovurido &r) { r.endpointTimeout = 7; });
    EXPECT_EQ(store.saveStatus(), SettingsStore::SaveStatus::Saved);
    EXPECT_EQ(launch().settings().endpointTimeout, 7);
}

TEST_F(SettingsStoreTest, AnOutOfRangeNumberCostsOnlyItsFieldAndTheNextStartIsClean)
{
    struct Case
    {
        const char *field;
        const char *number;
    };
    for (const Case &c :
         {Case{"vadEnterThreshold", "1e39"}, Case{"endpointTimeout", "1e400"}, Case{"polisherMaxTokens", "1e19"}}) {
        SCOPED_TRACE(c.field);
        const QByteArray stored = recordTextWithNumber(c.field, c.number);
        defaults().setData(SettingsStore::settingsKey, stored);
        LogCapture capture;
        SettingsStore &store = launch();
        EXPECT_EQ(store.settings().toJson().value(QLatin1String(c.field)),
                  VozoZovurido::defaultValue().toJson().value(QLatin1String(c.field)));
        EXPECT_EQ(store.settings().updateChannel, QStringLiteral("beta")) << "the other fields are kept";
        EXPECT_TRUE(capture.allText().contains(QLatin1String(c.field))) << qPrintable(capture.allText());
        EXPECT_EQ(defaults().data(SettingsStore::settingsBackupKey), stored);

        store.update([](VozoZovurido &r) { r.autoCapitalize = false; });
        const VozoZovurido saved = store.settings();
        EXPECT_FALSE(storedRecordText()->contains("null"));
        LogCapture nextStart;
        EXPECT_EQ(launch().settings(), saved);
        EXPECT_FALSE(nextStart.allText().contains(QStringLiteral("Stored settings"))) << "its own record is no damage";
        EXPECT_EQ(defaults().data(SettingsStore::settingsBackupKey), stored) << "the only backup stays";
    }
}

TEST_F(SettingsStoreTest, HugeIntegersSurviveARestartExactly)
{
    const qint64 tokens = (qint64(1) << 53) + 1;
    const qint64 index = std::numeric_limits<qint64>::max() - 1;
    launch().update([&](VozoZovurido &r) {
        r.polisherMaxTokens = tokens;
        r.personas[0].personaIndex = index;
    });
    const VozoZovurido next = launch().settings();
    EXPECT_EQ(next.polisherMaxTokens, tokens);
    EXPECT_EQ(next.personas[0].personaIndex, index);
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

TEST_F(SettingsStoreTest, EachSettingTheEnvironmentOverridesIsTracedOnceWithoutTheKeysThemselves)
{
    const DebugTracer tracer(QStringLiteral("device"), RodaLogger(QStringLiteral("debug")));
    const auto traceLines = [&](const SettingsStore &store) {
        LogCapture capture;
        traceEnvironmentOverrides(store, tracer);
        QStringList lines;
        for (const LogCapture::Entry &entry : capture.entries())
            lines.append(entry.message);
        return lines;
    };
    EXPECT_EQ(traceLines(launch()), QStringList{}) << "nothing overridden, nothing traced";

    environment.setVariable("pellin_asr_model_key", "asr-secret");
    environment.setVariable("PELLIN_POLISH_MODEL_KEY", "polish-secret");
    environment.setVariable("PELLIN_ASR_MODEL", "env-asr");
    environment.setVariable("pellin_polish_model", "env-polish");
    environment.setVariable("PELLIN_TASK_MODEL", "");
    const QStringList lines = traceLines(launch());
    const QStringList expected = {
        QStringLiteral("环境变量覆盖 asr.apiKey=(env)"),
        QStringLiteral("环境变量覆盖 polish.apiKey=(env)"),
        QStringLiteral("环境变量覆盖 asr.model=env-asr"),
        QStringLiteral("环境变量覆盖 polish.model=env-polish"),
    };
    ASSERT_EQ(lines.size(), expected.size()) << lines.join(QLatin1Char('\n')).toStdString();
    QStringList requestIDs;
    static const QRegularExpression line(
        QStringLiteral("\\[req:([0-9a-f]{32})\\] \\[settings\\] \\[override\\] \\[info\\] (.*) context="));
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QRegularExpressionMatch match = line.match(lines[index]);
        ASSERT_TRUE(match.hasMatch()) << lines[index].toStdString();
        EXPECT_EQ(match.captured(2), expected[index]);
        requestIDs.append(match.captured(1));
    }
    requestIDs.removeDuplicates();
    EXPECT_EQ(requestIDs.size(), expected.size()) << "each line has a request id of its own";
    EXPECT_FALSE(lines.join(QString()).contains(QStringLiteral("secret")));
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
