#include "tests/dev-service/ServiceRun.h"
#include "tests/support/RunTask.h"
#include "tools/dev-service/RecognitionStreamScript.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSet>
#include <QTemporaryDir>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace signedcalls;
using devservice::RecognitionStreamScript;

namespace {

const QString hotwordsPath = QStringLiteral("/agent-asr/user/hotwords/v2");
const QString personasPath = QStringLiteral("/agent-asr/user/personas");
// The account that the test number signs in on a fresh service, and the file it keeps beside it.
const QString accountID = QStringLiteral("dev-user-0001");
const QString accountFile = QStringLiteral("users/dev-user-0001.json");

// What a signed-in program reads of its user's dictionary, personas, history and totals.
struct UserView
{
    QJsonObject hotwords;
    QJsonObject personas;
    QJsonObject history;
    QJsonObject stats;
};

UserView viewOf(ServiceRun &run, const QString &token)
{
    return {run.call(token, "GET", hotwordsPath).data(), run.call(token, "GET", personasPath + QStringLiteral("/v2")).data(),
            run.call(token, "GET", QStringLiteral("/agent-asr/history?limit=200")).data(),
            run.call(token, "GET", QStringLiteral("/agent-asr/usage/stats")).data()};
}

QString frame(const char *type, const QJsonObject &data)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("type"), QString::fromLatin1(type)}, {QStringLiteral("data"), data}})
            .toJson(QJsonDocument::Compact));
}

// One second of dictation streamed as the signed-in user, ended once the final has arrived.
void dictate(ServiceRun &run, const QString &token, const QString &sessionID)
{
    QNetworkRequest request(run.service().webSocketUrl(QStringLiteral("/agent-asr/ws-std")));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QWebSocket socket;
    bool finished = false;
    QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket, [&finished](const QString &message) {
        finished = finished || message.contains(QStringLiteral("\"final\""));
    });
    socket.open(request);
    ASSERT_TRUE(testsupport::waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    socket.sendTextMessage(frame("config",
                                 {{QStringLiteral("session_id"), sessionID},
                                  {QStringLiteral("device_id"), QStringLiteral("d")},
                                  {QStringLiteral("sample_rate"), 16000},
                                  {QStringLiteral("config_seq"), 1}}));
    socket.sendTextMessage(
        frame("audio_frame", {{QStringLiteral("data"), QString::fromLatin1(QByteArray(32000, '\0').toBase64())}}));
    socket.sendTextMessage(frame("end", {}));
    ASSERT_TRUE(testsupport::waitFor([&finished] { return finished; }));
}

// A clip of 2.5 s uploaded through a presigned URL and recognised as the signed-in user.
void recogniseClip(ServiceRun &run, const QString &token, const QString &sessionID)
{
    const QJsonObject slot = run.call(token, "POST", QStringLiteral("/agent-asr/storage/presign"),
                                      QJsonObject{{QStringLiteral("scope"), QStringLiteral("batch")},
                                                  {QStringLiteral("extension"), QStringLiteral("wav")},
                                                  {QStringLiteral("contentType"), QStringLiteral("audio/wav")},
                                                  {QStringLiteral("ttlSeconds"), 600}})
                                 .data();
    QNetworkAccessManager manager;
    ASSERT_EQ(
        testsupport::runTask(signedcalls::send(&manager, "PUT", QUrl(slot.value(QStringLiteral("url")).toString()),
                                               Headers{{"Content-Type", "audio/wav"}}, QByteArray("RIFF") + QByteArray(40, '\0')))
            .status,
        200);
    const Answer recognised = run.call(
        token, "POST", QStringLiteral("/agent-asr/proxy/asr-hub/batch"),
        QJsonObject{{QStringLiteral("session_id"), sessionID},
                    {QStringLiteral("device_id"), QStringLiteral("d")},
                    {QStringLiteral("audio_object_path"), slot.value(QStringLiteral("objectPath"))},
                    {QStringLiteral("duration_seconds"), 2.5},
                    {QStringLiteral("model"), QStringLiteral("m")}});
    ASSERT_EQ(recognised.code(), 0);
}

QStringList hotwordIDs(const QJsonObject &list)
{
    QStringList ids;
    for (const QJsonValue &item : list.value(QStringLiteral("items")).toArray())
        ids.append(item.toObject().value(QStringLiteral("id")).toString());
    return ids;
}

QJsonObject personaBody(qint64 index, const QString &name)
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("icon"), QStringLiteral("star")},
            {QStringLiteral("prompt"), name + QStringLiteral(" 的提示")},
            {QStringLiteral("remark"), QString()},
            {QStringLiteral("personaType"), QStringLiteral("custom")},
            {QStringLiteral("personaIndex"), index}};
}

QString personaQuery(qint64 index)
{
    return QStringLiteral("?persona_type=custom&persona_index=%1").arg(index);
}

// In octal, as ls would give them: "600".
std::string permissionsOf(const QString &path)
{
    return QString::number(int(std::filesystem::status(path.toStdString()).permissions()), 8).toStdString();
}

std::string text(const QJsonObject &answer)
{
    return QJsonDocument(answer).toJson().toStdString();
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// What an account keeps beside it in the dev service's folder: its dictionary, personas and
// history, read back by the next run over the same folder.
class DevServiceUserFilesTest : public ::testing::Test
{
protected:
    // Signs the test number in on `run` and gives it, through the service's endpoints, a
    // dictionary with a changed and a deleted word, custom personas (one changed, one deleted) and
    // a hidden built-in one, and a history of dictations (one polished, one deleted) and a clip.
    QString furnish(ServiceRun &run)
    {
        const QString token = run.phoneLogin().data().value(QStringLiteral("access_token")).toString();
        EXPECT_FALSE(token.isEmpty());
        run.call(token, "POST", hotwordsPath,
                 QJsonObject{{QStringLiteral("items"),
                              QJsonArray{QStringLiteral("Vendral"), QStringLiteral("OrvNetwork"), QStringLiteral("语音输入")}}});
        const QStringList ids = hotwordIDs(run.call(token, "GET", hotwordsPath).data());
        EXPECT_EQ(ids.size(), 3);
        EXPECT_EQ(run.call(token, "PUT", hotwordsPath + QLatin1Char('/') + ids.value(1),
                           QJsonObject{{QStringLiteral("text"), QStringLiteral("Orv")}})
                      .code(),
                  0);
        EXPECT_EQ(run.call(token, "DELETE", hotwordsPath + QLatin1Char('/') + ids.value(2)).code(), 0);
        m_handedOutWords = QSet<QString>(ids.cbegin(), ids.cend());

        for (const qint64 index : {1, 2, 3})
            m_handedOutPersonas.insert(
                run.call(token, "POST", personasPath, personaBody(index, QStringLiteral("角色%1").arg(index)))
                    .data()
                    .value(QStringLiteral("id"))
                    .toInteger());
        EXPECT_EQ(run.call(token, "PUT", personasPath + personaQuery(2), personaBody(2, QStringLiteral("改名"))).code(), 0);
        EXPECT_EQ(run.call(token, "DELETE", personasPath + QStringLiteral("/by-index") + personaQuery(3)).code(), 0);
        EXPECT_EQ(run.call(token, "POST", personasPath + QStringLiteral("/hidden"),
                           QJsonObject{{QStringLiteral("builtin_keys"), QJsonArray{QStringLiteral("boss")}}})
                      .code(),
                  0);

        run.service().state().recognitionStream().scriptAnswer(
            RecognitionStreamScript::Answer::final(QStringLiteral("嗯今天开会"),
                                                   {{QStringLiteral("polish"),
                                                     QJsonObject{{QStringLiteral("text"), QStringLiteral("今天开会。")},
                                                                 {QStringLiteral("status"), QStringLiteral("ok")}}}}));
        dictate(run, token, QStringLiteral("stream-1"));
        dictate(run, token, QStringLiteral("stream-2"));
        recogniseClip(run, token, QStringLiteral("clip-1"));
        EXPECT_EQ(run.call(token, "POST", QStringLiteral("/agent-asr/history/delete"),
                           QJsonObject{{QStringLiteral("session_ids"), QJsonArray{QStringLiteral("stream-2")}}})
                      .code(),
                  0);
        // Last, with no request after it that would have the service keep it on the way.
        dictate(run, token, QStringLiteral("stream-3"));
        return token;
    }

    QString path(const QString &name) const { return QDir(m_folder.path()).filePath(name); }

    QTemporaryDir m_folder;
    QSet<QString> m_handedOutWords;
    QSet<qint64> m_handedOutPersonas;
};

TEST_F(DevServiceUserFilesTest, TheNextRunAnswersWithTheSameDictionaryPersonasHistoryAndTotals)
{
    ServiceRun first(m_folder.path());
    ASSERT_TRUE(first.listen());
    const QString token = furnish(first);
    // Started while the first still runs: what it keeps is written as it changes, not when it
    // stops, which a killed service never reaches.
    ServiceRun second(m_folder.path());
    ASSERT_TRUE(second.listen());

    const UserView before = viewOf(first, token);
    ASSERT_EQ(before.hotwords.value(QStringLiteral("items")).toArray().size(), 2);
    ASSERT_EQ(before.history.value(QStringLiteral("items")).toArray().size(), 3);
    ASSERT_EQ(before.stats.value(QStringLiteral("total_sessions")).toInt(), 3);
    const UserView after = viewOf(second, token);
    EXPECT_EQ(text(after.hotwords), text(before.hotwords));
    EXPECT_EQ(text(after.personas), text(before.personas));
    EXPECT_EQ(text(after.history), text(before.history));
    EXPECT_EQ(text(after.stats), text(before.stats)) << "the totals are counted from the kept records";

    // The ids handed out before are not handed out again, not even those of deleted entries.
    second.call(token, "POST", hotwordsPath, QJsonObject{{QStringLiteral("items"), QJsonArray{QStringLiteral("新词")}}});
    const QStringList ids = hotwordIDs(second.call(token, "GET", hotwordsPath).data());
    ASSERT_EQ(ids.size(), 3);
    EXPECT_FALSE(m_handedOutWords.contains(ids.last())) << ids.last().toStdString();
    const qint64 personaID = second.call(token, "POST", personasPath, personaBody(4, QStringLiteral("新角色")))
                                 .data()
                                 .value(QStringLiteral("id"))
                                 .toInteger();
    EXPECT_FALSE(m_handedOutPersonas.contains(personaID)) << personaID;
}

TEST_F(DevServiceUserFilesTest, TheKeptFilesAndTheirFoldersAreTheOwnersAlone)
{
    ServiceRun run(m_folder.path());
    ASSERT_TRUE(run.listen());
    furnish(run);
    for (const QString &file : {path(accountFile), path(QStringLiteral("accounts.json"))}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(permissionsOf(file), "600");
    }
    for (const QString &folder : {m_folder.path(), path(QStringLiteral("users"))}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_EQ(permissionsOf(folder), "700");
    }
}

TEST_F(DevServiceUserFilesTest, AFileThatCannotBeReadIsSetAsideAndTheAccountStartsWithNothing)
{
    const struct
    {
        const char *name;
        QByteArray content;
    } cases[] = {
        {"not JSON", "{\"version\": 1, \"hotwo"},
        {"another version",
         "{\"version\": 9, \"user_id\": \"dev-user-0001\", \"hotwords\": [], \"personas\": "
         "{\"custom\": [], \"hidden_builtin_keys\": []}, \"history\": []}"},
        {"another account's",
         "{\"version\": 1, \"user_id\": \"dev-user-0002\", \"hotwords\": [], \"personas\": "
         "{\"custom\": [], \"hidden_builtin_keys\": []}, \"history\": []}"},
        {"a word without its text",
         "{\"version\": 1, \"user_id\": \"dev-user-0001\", \"hotwords\": [{\"id\": \"hw-1\", "
         "\"updated_at\": 1}], \"personas\": {\"custom\": [], \"hidden_builtin_keys\": []}, "
         "\"history\": []}"},
        {"a record without a time",
         "{\"version\": 1, \"user_id\": \"dev-user-0001\", \"hotwords\": [], \"personas\": {\"custom\": [], "
         "\"hidden_builtin_keys\": []}, \"history\": [{\"id\": \"x\", \"type\": \"dictation\", \"status\": \"completed\", "
         "\"title\": \"Dictation\", \"session_id\": \"s\", \"device_id\": \"d\", \"request_id\": \"\", "
         "\"transcript_text\": \"t\", \"duration_seconds\": 1, \"is_inline\": true, \"created_at\": \"yesterday\", "
         "\"updated_at\": \"yesterday\"}]}"},
    };
    for (const auto &[name, content] : cases) {
        SCOPED_TRACE(name);
        QTemporaryDir folder;
        const QString kept = QDir(folder.path()).filePath(accountFile);
        QString token;
        {
            ServiceRun first(folder.path());
            ASSERT_TRUE(first.listen());
            token = first.phoneLogin().data().value(QStringLiteral("access_token")).toString();
            first.call(token, "POST", hotwordsPath,
                       QJsonObject{{QStringLiteral("items"), QJsonArray{QStringLiteral("Vendral")}}});
        }
        QFile damaged(kept);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(content);
        damaged.close();

        ServiceRun second(folder.path());
        ASSERT_TRUE(second.listen());
        EXPECT_EQ(second.profile(token).code(), 0) << "the account itself is kept apart";
        const QJsonObject hotwords = second.call(token, "GET", hotwordsPath).data();
        EXPECT_TRUE(hotwords.value(QStringLiteral("items")).toArray().isEmpty());
        const QStringList files = QDir(QFileInfo(kept).path()).entryList(QDir::Files);
        ASSERT_EQ(files.size(), 1);
        EXPECT_TRUE(files.front().startsWith(QStringLiteral("dev-user-0001.json.damaged-"))) << files.front().toStdString();
        EXPECT_EQ(contentOf(QDir(QFileInfo(kept).path()).filePath(files.front())), content) << "set aside as it was";

        second.call(token, "POST", hotwordsPath, QJsonObject{{QStringLiteral("items"), QJsonArray{QStringLiteral("Orv")}}});
        EXPECT_EQ(QDir(QFileInfo(kept).path()).entryList(QDir::Files).size(), 2) << "a new file beside the damaged one";
    }
}

TEST_F(DevServiceUserFilesTest, AnAccountWrittenOffTakesItsFileWithIt)
{
    ServiceRun run(m_folder.path());
    ASSERT_TRUE(run.listen());
    const QString token = furnish(run);
    ASSERT_TRUE(QFile::exists(path(accountFile)));
    const Answer writtenOff = run.call(token, "POST", QStringLiteral("/userapi/v1/user/write-off"),
                                       QJsonObject{{QStringLiteral("user_id"), accountID},
                                                   {QStringLiteral("tail_number"), QStringLiteral("5678")},
                                                   {QStringLiteral("version"), 1},
                                                   {QStringLiteral("source_id"), QStringLiteral("palvorin")}});
    ASSERT_TRUE(writtenOff.data().value(QStringLiteral("result")).toBool());
    EXPECT_FALSE(QFile::exists(path(accountFile)));
}
