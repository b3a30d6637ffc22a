#include "speech/OfflineRecordingStore.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitLimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <atomic>
#include <thread>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

OfflineTranscriptionItem details(const QString &sessionID)
{
    OfflineTranscriptionItem item;
    item.sessionID = sessionID;
    item.duration = 1.5;
    item.sampleRate = 16000;
    item.channelCount = 1;
    item.appName = QStringLiteral("Editor");
    item.behavior = QStringLiteral("inject");
    item.canRequestInlinePolish = true;
    return item;
}

// The index files set aside in the store's folder.
QStringList asideFiles(const OfflineRecordingStore &store)
{
    return QDir(store.directory()).entryList({QStringLiteral("items.json.damaged-*")}, QDir::Files);
}

// The names of the files in a folder, sorted.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// One entry as the index holds it, for hand-made indexes.
QJsonObject entry(const QString &id, const QString &fileName)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("sessionID"), QStringLiteral("s")},
            {QStringLiteral("createdAt"), 1000.5},
            {QStringLiteral("duration"), 2},
            {QStringLiteral("sampleRate"), 16000},
            {QStringLiteral("channelCount"), 1},
            {QStringLiteral("fileName"), fileName}};
}

class OfflineRecordingStoreTest : public ::testing::Test
{
protected:
    QString folder() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/Pellin/OfflineTranscriptions");
    }
    QString indexPath() const { return folder() + QStringLiteral("/items.json"); }

    TestEnvironment environment;
    LogCapture log;
};

} // namespace

TEST_F(OfflineRecordingStoreTest, StartsEmptyAndMakesItsFolderInTheDataFolder)
{
    const OfflineRecordingStore store;
    EXPECT_EQ(store.directory(), folder());
    EXPECT_EQ(store.metadataPath(), indexPath());
    EXPECT_TRUE(QDir(folder()).exists());
    EXPECT_TRUE(store.items().isEmpty());
    EXPECT_FALSE(QFile::exists(indexPath()));
}

TEST_F(OfflineRecordingStoreTest, AKeptRecordingReadsBackInANewStore)
{
    const QByteArray wav("RIFF-bytes-of-a-clip");
    ASRInstructionAction action;
    action.type = QStringLiteral("persona");
    OfflineTranscriptionItem given = details(QStringLiteral("session-1"));
    given.lastError = QStringLiteral("stale");

    OfflineRecordingStore store;
    const std::optional<OfflineTranscriptionItem> added = store.add(wav, given, action);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->fileName, OfflineTranscriptionItem::idText(added->id) + QStringLiteral(".wav"));
    EXPECT_EQ(added->lastError, std::nullopt);
    EXPECT_EQ(QJsonDocument::fromJson(*added->instructionActionData).object(), action.toJson());
    EXPECT_EQ(fileBytes(store.audioFilePath(*added)), wav);
    EXPECT_EQ(store.item(added->id), added);

    const OfflineRecordingStore reopened;
    EXPECT_EQ(reopened.items(), (OfflineRecordingStore::Items{{added->id, *added}}));
}

TEST_F(OfflineRecordingStoreTest, TheIndexHoldsEachItemUnderItsIdWithTheFieldNamesAsKeys)
{
    OfflineRecordingStore store;
    const OfflineTranscriptionItem added = *store.add("wav", details(QStringLiteral("s")), std::nullopt);

    const QJsonObject index = QJsonDocument::fromJson(fileBytes(indexPath())).object();
    const QString id = OfflineTranscriptionItem::idText(added.id);
    ASSERT_EQ(index.keys(), QStringList{id});
    EXPECT_EQ(id, id.toUpper());
    EXPECT_EQ(id.size(), 36);
    const QJsonObject item = index.value(id).toObject();
    QStringList keys = item.keys();
    keys.sort();
    EXPECT_EQ(keys,
              (QStringList{"appName", "behavior", "canRequestInlinePolish", "channelCount", "createdAt", "duration", "fileName",
                           "id", "sampleRate", "sessionID"}));
    const double secondsSince2001 = double(added.createdAt.toSecsSinceEpoch() - 978307200);
    EXPECT_NEAR(item.value(QStringLiteral("createdAt")).toDouble(), secondsSince2001, 1.0);
}

TEST_F(OfflineRecordingStoreTest, OptionalKeysRoundTripAndAMissingPolishFlagReadsFalse)
{
    OfflineTranscriptionItem item = details(QStringLiteral("s"));
    item.id = QUuid::createUuid();
    item.createdAt = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
    item.fileName = QStringLiteral("a.wav");
    item.requestID = QStringLiteral("r");
    item.targetBundleID = QStringLiteral("org.editor");
    item.instructionActionData = QByteArray("{\"type\":\"x\"}");
    item.lastError = QStringLiteral("timeout");
    item.lastAttemptAt = QDateTime::fromMSecsSinceEpoch(1700000001999, Qt::UTC);
    EXPECT_EQ(OfflineTranscriptionItem::fromJson(item.toJson()), item);

    QJsonObject withoutFlag = entry(OfflineTranscriptionItem::idText(item.id), QStringLiteral("a.wav"));
    withoutFlag.insert(QStringLiteral("unknown"), true);
    EXPECT_FALSE(OfflineTranscriptionItem::fromJson(withoutFlag).canRequestInlinePolish);
}

TEST_F(OfflineRecordingStoreTest, RemoveDeletesTheItemAndItsAudio)
{
    OfflineRecordingStore store;
    const OfflineTranscriptionItem kept = *store.add("one", details(QStringLiteral("a")), std::nullopt);
    const OfflineTranscriptionItem gone = *store.add("two", details(QStringLiteral("b")), std::nullopt);

    store.remove(gone.id);
    EXPECT_EQ(store.item(gone.id), std::nullopt);
    EXPECT_FALSE(QFile::exists(store.audioFilePath(gone)));
    EXPECT_TRUE(QFile::exists(store.audioFilePath(kept)));
    EXPECT_EQ(OfflineRecordingStore().items().keys(), QList<QUuid>{kept.id});

    // Its audio already deleted, the item still goes.
    QFile::remove(store.audioFilePath(kept));
    store.remove(kept.id);
    EXPECT_TRUE(OfflineRecordingStore().items().isEmpty());
}

TEST_F(OfflineRecordingStoreTest, RemovingAnUnknownIdChangesNothing)
{
    OfflineRecordingStore store;
    const OfflineTranscriptionItem kept = *store.add("one", details(QStringLiteral("a")), std::nullopt);
    const QByteArray index = fileBytes(indexPath());
    const QDateTime written = QFileInfo(indexPath()).lastModified();

    store.remove(QUuid::createUuid());
    EXPECT_EQ(store.items().keys(), QList<QUuid>{kept.id});
    EXPECT_EQ(fileBytes(indexPath()), index);
    EXPECT_EQ(QFileInfo(indexPath()).lastModified(), written);
}

TEST_F(OfflineRecordingStoreTest, AnIndexThatIsNotJSONIsKeptAsideAndTheStoreStartsEmpty)
{
    const QByteArray damaged("{\"not\": json");
    testsupport::writeFile(indexPath(), damaged);

    OfflineRecordingStore store;
    EXPECT_TRUE(store.items().isEmpty());
    const QStringList aside = asideFiles(store);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(fileBytes(QDir(store.directory()).filePath(aside.first())), damaged);
    EXPECT_TRUE(log.allText().contains(aside.first())) << log.allText().toStdString();

    const OfflineTranscriptionItem added = *store.add("wav", details(QStringLiteral("s")), std::nullopt);
    EXPECT_EQ(OfflineRecordingStore().items().keys(), QList<QUuid>{added.id});
    EXPECT_EQ(asideFiles(store).size(), 1);
}

TEST_F(OfflineRecordingStoreTest, BadEntriesAreLeftOutAndTheGoodOnesStay)
{
    const QString good = OfflineTranscriptionItem::idText(QUuid::createUuid());
    const auto id = [] { return OfflineTranscriptionItem::idText(QUuid::createUuid()); };
    QJsonObject noFileName = entry(id(), QStringLiteral("x.wav"));
    noFileName.remove(QStringLiteral("fileName"));
    const QString noFileNameId = noFileName.value(QStringLiteral("id")).toString();
    QJsonObject index{{good, entry(good, good + QStringLiteral(".wav"))}, {noFileNameId, noFileName}};
    for (const QString &fileName : {QStringLiteral("../x.wav"), QStringLiteral("/tmp/x.wav"), QStringLiteral("items.json"),
                                    QStringLiteral("sub/x.wav"), QStringLiteral("")}) {
        const QString badId = id();
        index.insert(badId, entry(badId, fileName));
    }
    const QString wrongKey = id();
    index.insert(wrongKey, entry(id(), QStringLiteral("y.wav")));
    const QString notAnObject = id();
    index.insert(notAnObject, 5);
    const QByteArray original = QJsonDocument(index).toJson();
    testsupport::writeFile(indexPath(), original);
    // The file a crafted name points at, one level above the store's folder.
    testsupport::writeFile(folder() + QStringLiteral("/../x.wav"), "outside");

    OfflineRecordingStore store;
    ASSERT_EQ(store.items().size(), 1);
    const OfflineTranscriptionItem kept = store.items().begin().value();
    EXPECT_EQ(OfflineTranscriptionItem::idText(kept.id), good);

    const QStringList aside = asideFiles(store);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(fileBytes(QDir(store.directory()).filePath(aside.first())), original);
    // The readable entry is written back at once, so the damage is kept aside only once.
    EXPECT_EQ(QJsonDocument::fromJson(fileBytes(indexPath())).object().keys(), QStringList{good});
    EXPECT_EQ(OfflineRecordingStore().items().size(), 1);
    EXPECT_EQ(asideFiles(store).size(), 1);
    EXPECT_TRUE(log.allText().contains(QStringLiteral("left out"))) << log.allText().toStdString();

    store.remove(kept.id);
    EXPECT_EQ(fileBytes(folder() + QStringLiteral("/../x.wav")), QByteArray("outside"));
}

TEST_F(OfflineRecordingStoreTest, TwoStoresOverOneFolderLoseNoEntry)
{
    OfflineRecordingStore first;
    OfflineRecordingStore second;
    const OfflineTranscriptionItem a = *first.add("a", details(QStringLiteral("a")), std::nullopt);
    const OfflineTranscriptionItem b = *second.add("b", details(QStringLiteral("b")), std::nullopt);
    const OfflineTranscriptionItem c = *first.add("c", details(QStringLiteral("c")), std::nullopt);
    EXPECT_EQ(first.items().size(), 3);

    // Each store sees the other's entries at its next change, and may remove them.
    first.remove(b.id);
    second.remove(a.id);
    EXPECT_EQ(OfflineRecordingStore().items().keys(), QList<QUuid>{c.id});
    EXPECT_EQ(second.items().keys(), QList<QUuid>{c.id});
}

TEST_F(OfflineRecordingStoreTest, WritersOnTwoThreadsLoseNoEntry)
{
    constexpr int perWriter = 15;
    OfflineRecordingStore shared;
    const auto writer = [&shared](OfflineRecordingStore *own) {
        for (int index = 0; index < perWriter; ++index) {
            own->add("own", details(QStringLiteral("own")), std::nullopt);
            shared.add("shared", details(QStringLiteral("shared")), std::nullopt);
        }
    };
    OfflineRecordingStore firstOwn;
    OfflineRecordingStore secondOwn;
    std::thread first(writer, &firstOwn);
    std::thread second(writer, &secondOwn);
    first.join();
    second.join();

    const OfflineRecordingStore::Items items = OfflineRecordingStore().items();
    EXPECT_EQ(items.size(), 4 * perWriter);
    for (const OfflineTranscriptionItem &item : items)
        EXPECT_TRUE(QFile::exists(shared.audioFilePath(item)));
}

// A store that starts while another saves takes none of its recordings for leftovers: a
// recording's audio is written under the same lock as its entry.
TEST_F(OfflineRecordingStoreTest, AStoreStartingWhileAnotherSavesTakesNoneOfItsRecordings)
{
    constexpr int saves = 8;
    const QByteArray audio(256 * 1024, 'w');
    OfflineRecordingStore writer;
    std::atomic<int> saved = 0;
    std::thread saving([&writer, &audio, &saved] {
        for (int index = 0; index < saves; ++index) {
            writer.add(audio, details(QStringLiteral("w")), std::nullopt);
            ++saved;
        }
    });
    // One start races each save: starts back to back would keep the writer from the lock.
    for (int seen = 0; seen < saves; seen = saved) {
        OfflineRecordingStore{};
        while (saved == seen)
            std::this_thread::yield();
    }
    saving.join();

    const OfflineRecordingStore::Items items = OfflineRecordingStore().items();
    EXPECT_EQ(items.size(), saves);
    for (const OfflineTranscriptionItem &item : items)
        EXPECT_TRUE(writer.audioData(item) == audio) << item.fileName.toStdString();
}

// A writer killed between making the lock file and writing its process id into it leaves the
// file empty: a start a few seconds later takes it for stale and reads the index, instead of
// waiting for the lock in vain and starting empty.
TEST_F(OfflineRecordingStoreTest, AnEmptyLockFileLeftByAKillDoesNotHoldTheNextStart)
{
    const OfflineTranscriptionItem kept = *OfflineRecordingStore().add("kept", details(QStringLiteral("s")), std::nullopt);
    QFile lock(indexPath() + QStringLiteral(".lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-5), QFileDevice::FileModificationTime));
    lock.close();

    EXPECT_EQ(OfflineRecordingStore().items().keys(), QList<QUuid>{kept.id});
}

TEST_F(OfflineRecordingStoreTest, AChangeThatCouldNotBeWrittenGoesOutWithTheNextWrite)
{
    OfflineRecordingStore store;
    // A folder where the index should be: it cannot be read nor replaced.
    ASSERT_TRUE(QDir().mkpath(indexPath()));
    const OfflineTranscriptionItem first = *store.add("a", details(QStringLiteral("a")), std::nullopt);
    EXPECT_EQ(store.item(first.id), first);
    EXPECT_TRUE(log.allText().contains(QStringLiteral("OfflineRecordingStore persist error: "))) << log.allText().toStdString();

    ASSERT_TRUE(QDir(indexPath()).removeRecursively());
    const OfflineTranscriptionItem second = *store.add("b", details(QStringLiteral("b")), std::nullopt);
    QList<QUuid> expected{first.id, second.id};
    QList<QUuid> keys = OfflineRecordingStore().items().keys();
    std::sort(expected.begin(), expected.end());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, expected);
}

TEST_F(OfflineRecordingStoreTest, AudioThatCannotBeWrittenAddsNothing)
{
    OfflineRecordingStore store;
    ASSERT_TRUE(QDir(store.directory()).removeRecursively());
    // A file where the folder should be.
    testsupport::writeFile(store.directory(), "in the way");
    EXPECT_EQ(store.add("wav", details(QStringLiteral("s")), std::nullopt), std::nullopt);
    EXPECT_TRUE(store.items().isEmpty());
}

// Without a data folder nothing falls back to a shared one: the recording is kept for this run in
// memory, and the store says so.
TEST_F(OfflineRecordingStoreTest, WithoutAFolderRecordingsStayInMemory)
{
    LogCapture log;
    OfflineRecordingStore store{QString()};
    EXPECT_TRUE(log.allText().contains(QStringLiteral("kept in memory for this run only")));
    const std::optional<OfflineTranscriptionItem> kept = store.add(QByteArrayLiteral("RIFF-kept"), details(QStringLiteral("s")),
                                                                   std::nullopt);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(store.directory().isEmpty());
    EXPECT_EQ(store.audioData(*kept), QByteArrayLiteral("RIFF-kept"));
    EXPECT_EQ(store.items().keys(), QList<QUuid>{kept->id});

    store.remove(kept->id);
    EXPECT_FALSE(store.audioData(*kept).has_value());
    EXPECT_TRUE(store.items().isEmpty());
}

// What kills left, the store takes at its next start: the unfinished copies of its writes, and
// the recordings that the index does not name. Only names it gives are its own: every other file
// in the folder stays.
TEST_F(OfflineRecordingStoreTest, AtStartTheLeftoversOfKillsGoAndOtherFilesStay)
{
    const OfflineTranscriptionItem kept = *OfflineRecordingStore().add("kept", details(QStringLiteral("s")), std::nullopt);
    const QString unnamedID = OfflineTranscriptionItem::idText(QUuid::createUuid());
    const QString unnamed = unnamedID + QStringLiteral(".wav");
    const QStringList leftovers{unnamed, unnamed + QStringLiteral(".vendral-unfinished-Ab3dE9"),
                                kept.fileName + QStringLiteral(".vendral-unfinished-zz09QQ"),
                                QStringLiteral("items.json.vendral-unfinished-Q1w2E3")};
    const QStringList others{QStringLiteral("take.wav"),
                             QStringLiteral("x.wav"),
                             QStringLiteral("items.json.backup"),
                             QStringLiteral("other.json.lock"),
                             unnamedID.toLower() + QStringLiteral(".wav"),
                             QLatin1Char('{') + unnamedID + QStringLiteral("}.wav"),
                             unnamedID + QStringLiteral(".WAV"),
                             unnamed + QStringLiteral(".backup"),
                             unnamed + QStringLiteral(".vendral-unfinished-Ab3dE"),
                             QStringLiteral("take.wav.vendral-unfinished-Ab3dE9")};
    for (const QString &name : leftovers + others)
        testsupport::writeFile(folder() + QLatin1Char('/') + name, "left");

    const OfflineRecordingStore store;
    EXPECT_EQ(store.items().keys(), QList<QUuid>{kept.id});
    EXPECT_EQ(filesIn(folder()), sorted(others + QStringList{kept.fileName, QStringLiteral("items.json")}));
    EXPECT_EQ(store.audioData(kept), QByteArray("kept"));
}

// An index that is not known whole may name any recording: none is taken then, nor while an
// earlier index set aside may still be taken back. The unfinished copies, which no index names,
// still go.
TEST_F(OfflineRecordingStoreTest, NoRecordingIsTakenWhileTheIndexIsNotKnownWhole)
{
    const QString unnamed = OfflineTranscriptionItem::idText(QUuid::createUuid()) + QStringLiteral(".wav");
    const QString copy = unnamed + QStringLiteral(".vendral-unfinished-Ab3dE9");
    const struct Case
    {
        const char *name;
        std::function<void()> layOut;
    } cases[] = {
        {"not JSON", [this] { testsupport::writeFile(indexPath(), "{\"not\": json"); }},
        {"an entry that cannot be read", [this] { testsupport::writeFile(indexPath(), "{\"A\": 5}"); }},
        {"set aside by an earlier start",
         [this] { testsupport::writeFile(indexPath() + QStringLiteral(".damaged-20240101T000000000"), "{"); }},
        {"a folder in its place", [this] { ASSERT_TRUE(QDir().mkpath(indexPath())); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(folder()).removeRecursively());
        c.layOut();
        testsupport::writeFile(folder() + QLatin1Char('/') + unnamed, "unnamed");
        testsupport::writeFile(folder() + QLatin1Char('/') + copy, "half");

        const OfflineRecordingStore store;
        EXPECT_TRUE(QFile::exists(folder() + QLatin1Char('/') + unnamed));
        EXPECT_FALSE(QFile::exists(folder() + QLatin1Char('/') + copy));
    }
}

// Stores killed again and again at random moments of their saves and removals, real processes:
// once a store starts again, no unfinished copy and no recording the index does not name is left,
// every recording the index names reads back whole, and the user's files in the folder stay.
TEST_F(OfflineRecordingStoreTest, KillsDuringSavesLeaveNothingAfterTheNextStart)
{
    QByteArray recording(1024 * 1024, Qt::Uninitialized);
    for (qsizetype index = 0; index < recording.size(); ++index)
        recording[index] = char(index % 251);
    const QString recordingPath = environment.root() + QStringLiteral("/recording.wav");
    testsupport::writeFile(recordingPath, recording);
    const QStringList usersFiles{QStringLiteral("take.wav"), QStringLiteral("items.json.backup")};
    for (const QString &name : usersFiles)
        testsupport::writeFile(folder() + QLatin1Char('/') + name, "the user's");

    const QString seed = QString::number(QRandomGenerator::global()->generate());
    SCOPED_TRACE("seed " + seed.toStdString());
    QProcess probe;
    probe.start(
        QStringLiteral(VENDRAL_OFFLINE_STORE_PROBE),
        {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), recordingPath, QStringLiteral("6"), seed});
    ASSERT_TRUE(probe.waitForFinished(testsupport::waitLimitMs));
    ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();

    const OfflineRecordingStore store;
    const OfflineRecordingStore::Items items = store.items();
    ASSERT_FALSE(items.isEmpty());
    QStringList expected = usersFiles + QStringList{QStringLiteral("items.json")};
    for (const OfflineTranscriptionItem &item : items) {
        expected.append(item.fileName);
        EXPECT_TRUE(store.audioData(item) == recording) << item.fileName.toStdString();
    }
    EXPECT_EQ(filesIn(folder()), sorted(expected));
}
