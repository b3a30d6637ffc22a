#include "personas/PreferenceError.h"
#include "personas/UserPreferenceCoordinator.h"
#include "personas/UserPreferenceService.h"
#include "tests/dictation/StartedTask.h"
#include "tests/personas/PreferenceFixture.h"
#include "tests/support/LogCapture.h"

#include "services/AppHttpServiceError.h"
#include "services/CancelledCall.h"

#include "orv/OrvNetworkManager.h"

#include "core/Localization.h"

#include "async/Error.h"

#include <QJsonArray>

#include <functional>

using devservice::DevHotword;
using devservice::DevRequest;
using devservice::DevResponse;
using devservice::HotwordBook;
using testsupport::runTask;

namespace {

const QString hotwordListPath = UserPreferenceService::hotwordsPath;

// The error a result failed with, as E; fails the test when it succeeded or failed otherwise.
template<typename E, typename T>
E failureOf(const OrvResult<T> &result)
{
    if (result.hasValue()) {
        ADD_FAILURE() << "the operation succeeded";
        throw std::runtime_error("no failure");
    }
    try {
        std::rethrow_exception(result.error());
    } catch (const E &error) {
        return error;
    } catch (const std::exception &other) {
        ADD_FAILURE() << "unexpected failure: " << other.what();
        throw;
    }
}

QList<HotwordEntry> entries(const QStringList &texts)
{
    QList<HotwordEntry> result;
    for (const QString &text : texts)
        result.append(HotwordEntry{std::nullopt, text, std::nullopt, false});
    return result;
}

// The lines of one category without their "[File.function:line] " prefix.
QStringList lines(const LogCapture &logs, const QString &category)
{
    QStringList result;
    for (const QString &message : logs.messages(QStringLiteral("com.kesto.agent.") + category))
        result.append(message.section(QStringLiteral("] "), 1));
    return result;
}

} // namespace

class HotwordSyncTest : public PreferenceTest
{
protected:
    void SetUp() override
    {
        PreferenceTest::SetUp();
        coordinator = std::make_unique<UserPreferenceCoordinator>(
            std::make_shared<UserPreferenceService>(RodaLogger(QStringLiteral("userprefs.api"))), *settingsStore, sessions,
            RodaLogger(QStringLiteral("userprefs")));
        signIn(userID);
    }

    void TearDown() override
    {
        coordinator.reset();
        PreferenceTest::TearDown();
    }

    HotwordBook &book() { return service().state().hotwords(); }

    // Places the words on the service for the user; their ids.
    QStringList seed(const QString &user, const QStringList &texts)
    {
        QStringList ids;
        for (const QString &text : texts)
            ids.append(book().add(user, text)->id);
        return ids;
    }

    QStringList serverTexts(const QString &user)
    {
        QStringList texts;
        for (const DevHotword &word : book().words(user))
            texts.append(word.text);
        return texts;
    }

    // The hot-word calls the service received since `from`, as "METHOD path".
    QStringList calls(size_t from = 0)
    {
        QStringList result;
        const std::deque<DevRequest> &received = service().receivedRequests();
        for (size_t i = from; i < received.size(); ++i) {
            if (received[i].path.startsWith(hotwordListPath))
                result.append(QString::fromLatin1(received[i].method) + QLatin1Char(' ') + received[i].path);
        }
        return result;
    }

    QString itemCall(const char *method, const QString &id) const
    {
        return QString::fromLatin1(method) + QLatin1Char(' ') + hotwordListPath + QLatin1Char('/') + id;
    }

    QString listCall(const char *method) const { return QString::fromLatin1(method) + QLatin1Char(' ') + hotwordListPath; }

    // Refreshes, so that the settings show the user's list as the service holds it now.
    void refresh() { ASSERT_TRUE(runTask(coordinator->refreshHotwords()).hasValue()); }

    QStringList shownWords() const { return settingsStore->settings().polisherHotwords; }

    const QString userID = QStringLiteral("42");
    std::unique_ptr<UserPreferenceCoordinator> coordinator;
};

TEST_F(HotwordSyncTest, ARefreshAppliesTheServersListAndKeepsItForTheUser)
{
    seed(userID, {QStringLiteral("Alpha"), QStringLiteral(" beta ")});
    LogCapture logs;
    const OrvResult<QStringList> texts = runTask(coordinator->refreshHotwords());
    EXPECT_EQ(texts.value(), (QStringList{QStringLiteral("Alpha"), QStringLiteral(" beta ")}));

    HotwordCacheSnapshot expected{2, HotwordBook::limit, {}};
    for (const DevHotword &word : book().words(userID))
        expected.items.append(HotwordEntry{word.id, word.text, word.updatedAt, false});
    EXPECT_EQ(shownWords(), texts.value());
    EXPECT_EQ(settingsStore->activeHotwordUserID(), userID);
    EXPECT_EQ(settingsStore->hotwordUsedCount(), 2);
    EXPECT_EQ(settingsStore->loadHotwordCache(userID), expected);
    EXPECT_TRUE(
        lines(logs, QStringLiteral("userprefs")).contains(QStringLiteral("Hotword refresh succeeded count=2 used=2 max=500")));
    EXPECT_EQ(lines(logs, QStringLiteral("userprefs.ui")),
              QStringList{QStringLiteral("Hotwords applied -> count=2 used=2 max=500")});

    EXPECT_EQ(runTask(coordinator->fetchHotwordSnapshot()).value(), expected);
}

TEST_F(HotwordSyncTest, AFailedRefreshLeavesTheSettingsAsTheyWere)
{
    seed(userID, {QStringLiteral("Alpha")});
    refresh();
    seed(userID, {QStringLiteral("Beta")});
    const std::optional<HotwordCacheSnapshot> cached = settingsStore->loadHotwordCache(userID);

    service().scriptNext("GET", hotwordListPath, DevResponse::businessError(500123, QStringLiteral("list unavailable")));
    LogCapture logs;
    const AppHttpServiceError error = failureOf<AppHttpServiceError>(runTask(coordinator->refreshHotwords()));
    EXPECT_EQ(error.serviceCode(), 500123);
    EXPECT_EQ(shownWords(), QStringList{QStringLiteral("Alpha")});
    EXPECT_EQ(settingsStore->loadHotwordCache(userID), cached);
    EXPECT_EQ(lines(logs, QStringLiteral("userprefs")), QStringList{QStringLiteral("Hotword refresh failed: list unavailable")});
}

// The user edits the dictionary the settings show while another device adds a word: the save
// removes what the user removed, adds what is new once per word, keeps the other device's word
// and shows the server's list afterwards.
TEST_F(HotwordSyncTest, ASaveMakesTheServerMatchTheUsersEdits)
{
    const QStringList ids = seed(userID, {QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")});
    refresh();
    seed(userID, {QStringLiteral("Epsilon")});
    const size_t before = service().receivedRequests().size();

    QList<HotwordEntry> edited = entries({QStringLiteral(" ALPHA "), QStringLiteral("Gamma"), QStringLiteral("new"),
                                          QStringLiteral("NEW"), QStringLiteral("Café"), QStringLiteral("cafe "),
                                          QStringLiteral("  ")});
    edited.append(HotwordEntry{QStringLiteral("stale-id"), QStringLiteral("Learned"), 3.0, true});
    LogCapture logs;
    const OrvResult<QStringList> saved = runTask(coordinator->saveHotwords(edited));

    const QStringList expected = {QStringLiteral("alpha"), QStringLiteral("Gamma"), QStringLiteral("Epsilon"),
                                  QStringLiteral("new"),   QStringLiteral("Café"),  QStringLiteral("Learned")};
    EXPECT_EQ(saved.value(), expected);
    EXPECT_EQ(serverTexts(userID), expected);
    EXPECT_EQ(calls(before), (QStringList{listCall("GET"), itemCall("DELETE", ids[1]), listCall("POST"), listCall("GET")}));
    EXPECT_EQ(service().receivedRequests(hotwordListPath).at(service().receivedRequests(hotwordListPath).size() - 2).jsonBody(),
              (QJsonObject{{QStringLiteral("items"),
                            QJsonArray{QStringLiteral("new"), QStringLiteral("Café"), QStringLiteral("Learned")}}}));

    EXPECT_EQ(shownWords(), expected);
    const std::optional<HotwordCacheSnapshot> cached = settingsStore->loadHotwordCache(userID);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->usedCount, 6);
    for (const HotwordEntry &entry : cached->items) {
        EXPECT_FALSE(entry.isAuto) << entry.text.toStdString();
        EXPECT_TRUE(entry.serverID) << entry.text.toStdString();
    }
    EXPECT_TRUE(lines(logs, QStringLiteral("userprefs"))
                    .contains(QStringLiteral("Hotword save compatibility sync succeeded count=6 used=6 max=500")));
    EXPECT_EQ(lines(logs, QStringLiteral("userprefs.ui")),
              QStringList{QStringLiteral("Hotwords saved+applied -> count=6 used=6 max=500")});
}

// Only a word the user saw in this user's dictionary can have been removed by the user.
TEST_F(HotwordSyncTest, ASaveDeletesOnlyWordsOfTheDictionaryTheUserEdited)
{
    struct Case
    {
        const char *name;
        std::optional<QString> shownUser; // whose dictionary the settings show
        QStringList expected;             // on the server after saving "Alpha"
    };
    // A save with nothing to change only reads the server's list, before and after.
    const Case cases[] = {
        {"this user's", QStringLiteral("42"), {QStringLiteral("Alpha")}},
        {"another user's", QStringLiteral("7"), {QStringLiteral("Alpha"), QStringLiteral("Beta")}},
        {"nobody's", std::nullopt, {QStringLiteral("Alpha"), QStringLiteral("Beta")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settingsStore->clearActiveHotwords();
        for (const DevHotword &word : book().words(userID))
            book().remove(userID, word.id);
        seed(userID, {QStringLiteral("Alpha"), QStringLiteral("Beta")});
        if (c.shownUser)
            settingsStore->applyHotwordSnapshot(
                HotwordCacheSnapshot{2, 500, entries({QStringLiteral("alpha"), QStringLiteral("beta")})}, *c.shownUser, false);

        const QString betaID = book().words(userID).constLast().id;
        const size_t before = service().receivedRequests().size();

        EXPECT_EQ(runTask(coordinator->saveHotwords(entries({QStringLiteral("Alpha")}))).value(), c.expected);
        EXPECT_EQ(shownWords(), c.expected);
        QStringList expectedCalls{listCall("GET"), listCall("GET")};
        if (c.expected.size() == 1)
            expectedCalls.insert(1, itemCall("DELETE", betaID));
        EXPECT_EQ(calls(before), expectedCalls);
    }
}

// The service keeps at most its limit of words: the words it refused make the save fail, and
// the settings show what it kept.
TEST_F(HotwordSyncTest, ASaveBeyondTheLimitFailsAndShowsWhatTheServerKept)
{
    QStringList held;
    for (int i = 0; i < HotwordBook::limit - 1; ++i)
        held.append(QStringLiteral("w%1").arg(i));
    seed(userID, held);

    LogCapture logs;
    const PreferenceError error = failureOf<PreferenceError>(
        runTask(coordinator->saveHotwords(entries({QStringLiteral("x1"), QStringLiteral("x2")}))));
    EXPECT_EQ(error.kind(), PreferenceError::Kind::PartiallySaved);
    EXPECT_EQ(error.failedCount(), 1);
    EXPECT_EQ(error.maxCount(), HotwordBook::limit);
    EXPECT_EQ(error.errorDescription(), localizedFormat(QStringLiteral("settings_hotwords_partially_saved"), {1, 500}));
    EXPECT_NE(error.errorDescription(), QStringLiteral("settings_hotwords_partially_saved"));

    EXPECT_EQ(shownWords().size(), HotwordBook::limit);
    EXPECT_EQ(shownWords().constLast(), QStringLiteral("x1"));
    EXPECT_EQ(settingsStore->hotwordUsedCount(), HotwordBook::limit);
    EXPECT_TRUE(
        lines(logs, QStringLiteral("userprefs")).contains(QStringLiteral("Hotword save failed: ") + error.errorDescription()));
}

// A request of the save fails: once the server's list has changed, the settings show what the
// server holds when it can be read; before that, they stay as they were.
TEST_F(HotwordSyncTest, AFailedSaveShowsTheServersListOnlyWhenItChanged)
{
    struct Case
    {
        const char *name;
        int failingDeletion;       // of the deletions of B, C and D, in service order
        bool refetchFails;         // the fetch after the failure fails too
        QStringList expectedShown; // the settings showed A, B, C, D; E came from another device
    };
    const Case cases[] = {
        {"the second deletion", 1, false, {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")}},
        {"the first deletion", 0, false, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}},
        {"the second deletion, and the fetch after it",
         1,
         true,
         {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        signIn(QStringLiteral("user-%1").arg(&c - cases));
        const QString user = sessions->session->userID;
        const QStringList ids = seed(user, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
        refresh();
        seed(user, {QStringLiteral("E")});
        const QString failingID = ids[1 + c.failingDeletion];
        book().failNextCallFor(failingID, {500777, QStringLiteral("deletion refused")});
        bool refetchScripted = false;
        const QMetaObject::Connection scripting = QObject::connect(
            &service(), &devservice::DevService::requestReceived, [&](const DevRequest &request) {
                if (c.refetchFails && !refetchScripted && request.method == "DELETE" && request.path.endsWith(failingID)) {
                    refetchScripted = true;
                    service().scriptNext("GET", hotwordListPath,
                                         DevResponse::businessError(500888, QStringLiteral("list unavailable")));
                }
            });
        const size_t before = service().receivedRequests().size();
        LogCapture logs;

        const OrvResult<QStringList> saved = runTask(
            coordinator->saveHotwords(entries({QStringLiteral("A"), QStringLiteral("new")})));
        QObject::disconnect(scripting);
        const AppHttpServiceError error = failureOf<AppHttpServiceError>(saved);
        EXPECT_EQ(error.serviceCode(), 500777);
        EXPECT_EQ(shownWords(), c.expectedShown);

        QStringList expectedCalls{listCall("GET")};
        for (int i = 0; i <= c.failingDeletion; ++i)
            expectedCalls.append(itemCall("DELETE", ids[1 + i]));
        if (c.failingDeletion > 0)
            expectedCalls.append(listCall("GET"));
        EXPECT_EQ(calls(before), expectedCalls) << "no further deletion and no addition";
        EXPECT_EQ(lines(logs, QStringLiteral("userprefs")).first(), QStringLiteral("Hotword save failed: deletion refused"));
    }
}

// The service's refusal of sensitive content reaches the user as its own message.
TEST_F(HotwordSyncTest, TheServicesSensitiveContentMessageReachesTheUser)
{
    const QString id = seed(userID, {QStringLiteral("Alpha")}).first();
    refresh();
    const QString refused = QStringLiteral("含") + QString::fromUtf8(HotwordBook::sensitiveMarker) + QStringLiteral("的词");
    const QString message = QString::fromUtf8(HotwordBook::sensitiveContentMessage);

    const auto expectRefusal = [&](const auto &result) {
        const PreferenceError error = failureOf<PreferenceError>(result);
        EXPECT_EQ(error.kind(), PreferenceError::Kind::ValidationFailed);
        EXPECT_EQ(error.errorDescription(), message);
    };
    expectRefusal(runTask(coordinator->saveHotwords(entries({QStringLiteral("Alpha"), refused}))));
    expectRefusal(runTask(coordinator->addHotwords({refused})));
    expectRefusal(runTask(coordinator->updateHotword(id, refused)));
    EXPECT_EQ(serverTexts(userID), QStringList{QStringLiteral("Alpha")});
    EXPECT_EQ(shownWords(), QStringList{QStringLiteral("Alpha")});
}

TEST_F(HotwordSyncTest, SingleEditsPassThroughAndLeaveTheSettingsAlone)
{
    const OrvResult<UserPreferenceCoordinator::HotwordBatchMutationResult> added = runTask(
        coordinator->addHotwords({QStringLiteral("x"), QStringLiteral("X"), QStringLiteral("y")}));
    EXPECT_EQ(added.value(), (UserPreferenceCoordinator::HotwordBatchMutationResult{2, 500, 2, 1}));
    const QList<DevHotword> words = book().words(userID);

    EXPECT_EQ(runTask(coordinator->updateHotword(words[0].id, QStringLiteral("z"))).value(),
              (UserPreferenceCoordinator::HotwordCounts{2, 500}));
    EXPECT_EQ(runTask(coordinator->deleteHotword(words[1].id)).value(), (UserPreferenceCoordinator::HotwordCounts{1, 500}));
    EXPECT_EQ(serverTexts(userID), QStringList{QStringLiteral("z")});

    const AppHttpServiceError unknown = failureOf<AppHttpServiceError>(runTask(coordinator->deleteHotword(words[1].id)));
    EXPECT_EQ(unknown.serviceCode(), HotwordBook::unknownHotwordCode);
    EXPECT_TRUE(shownWords().isEmpty());
    EXPECT_EQ(settingsStore->activeHotwordUserID(), std::nullopt);
}

TEST_F(HotwordSyncTest, SignedOutEveryOperationFailsAtOnce)
{
    signOut();
    const size_t before = service().receivedRequests().size();
    LogCapture logs;
    const QString text = localizedString(QStringLiteral("settings_sign_in_first_before_sync"));
    EXPECT_NE(text, QStringLiteral("settings_sign_in_first_before_sync"));

    const auto expectUnauthorized = [&](const auto &result) {
        const PreferenceError error = failureOf<PreferenceError>(result);
        EXPECT_EQ(error.kind(), PreferenceError::Kind::Unauthorized);
        EXPECT_EQ(error.errorDescription(), text);
    };
    expectUnauthorized(runTask(coordinator->refreshHotwords()));
    expectUnauthorized(runTask(coordinator->fetchHotwordSnapshot()));
    expectUnauthorized(runTask(coordinator->addHotwords({QStringLiteral("x")})));
    expectUnauthorized(runTask(coordinator->updateHotword(QStringLiteral("hw-1"), QStringLiteral("x"))));
    expectUnauthorized(runTask(coordinator->deleteHotword(QStringLiteral("hw-1"))));
    expectUnauthorized(runTask(coordinator->saveHotwords(entries({QStringLiteral("x")}))));

    EXPECT_EQ(service().receivedRequests().size(), before);
    EXPECT_TRUE(lines(logs, QStringLiteral("userprefs")).isEmpty());
    EXPECT_EQ(UserPreferenceCoordinator::normalizedHotwordEntries(entries({QStringLiteral(" x ")})),
              entries({QStringLiteral("x")}));
}

// Another user signs in while the service answers the first user's call: nothing of the first
// user reaches the settings or the second user's words, and the call ends cancelled.
TEST_F(HotwordSyncTest, ACallThatOutlivesItsUserAppliesNothing)
{
    const QString otherUser = QStringLiteral("7");
    seed(userID, {QStringLiteral("mine")});
    seed(otherUser, {QStringLiteral("theirs")});
    struct Case
    {
        const char *name;
        std::function<QCoro::Task<OrvResult<QStringList>>()> operation;
    };
    const Case cases[] = {
        {"refresh", [&] { return coordinator->refreshHotwords(); }},
        {"save",
         [&] {
             return coordinator->saveHotwords(entries({QStringLiteral("mine"), QStringLiteral("added")}));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        signIn(userID);
        settingsStore->clearActiveHotwords();
        bool switched = false;
        const QMetaObject::Connection switching = QObject::connect(&service(), &devservice::DevService::requestReceived,
                                                                   [&](const DevRequest &request) {
                                                                       if (!switched && request.path == hotwordListPath) {
                                                                           switched = true;
                                                                           signIn(otherUser);
                                                                       }
                                                                   });
        const OrvResult<QStringList> result = runTask(c.operation());
        QObject::disconnect(switching);

        ASSERT_TRUE(switched);
        failureOf<async::CancelledError>(result);
        EXPECT_TRUE(shownWords().isEmpty());
        EXPECT_EQ(settingsStore->activeHotwordUserID(), std::nullopt);
        EXPECT_EQ(settingsStore->loadHotwordCache(userID), std::nullopt);
        EXPECT_EQ(settingsStore->loadHotwordCache(otherUser), std::nullopt);
        EXPECT_EQ(serverTexts(userID), QStringList{QStringLiteral("mine")});
        EXPECT_EQ(serverTexts(otherUser), QStringList{QStringLiteral("theirs")});
    }
    EXPECT_EQ(runTask(coordinator->refreshHotwords()).value(), QStringList{QStringLiteral("theirs")});
}

// The quit ends the calls in flight, cancelled (as the program does once its event loop has
// ended): a refresh waiting for the list, and a save waiting for its addition after it deleted a
// word. Neither is a failure: nothing is logged, nothing more is asked of the service, the
// settings show what they showed, and the call ends with the cancellation.
TEST_F(HotwordSyncTest, ACallEndedByTheQuitIsNoFailure)
{
    struct Case
    {
        const char *name;
        QByteArray heldMethod;
        std::function<QCoro::Task<OrvResult<QStringList>>()> operation;
    };
    const Case cases[] = {
        {"refresh", "GET", [&] { return coordinator->refreshHotwords(); }},
        {"save", "POST",
         [&] {
             return coordinator->saveHotwords(entries({QStringLiteral("A"), QStringLiteral("new")}));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        signIn(QStringLiteral("user-%1").arg(&c - cases));
        seed(sessions->session->userID, {QStringLiteral("A"), QStringLiteral("B")});
        refresh();
        const QStringList shown = shownWords();
        const size_t before = service().receivedRequests().size();
        service().holdAnswers(c.heldMethod, hotwordListPath);
        StartedTask<OrvResult<QStringList>> call(c.operation());
        ASSERT_TRUE(testsupport::waitFor([&] { return service().heldAnswers(c.heldMethod, hotwordListPath) == 1; }));
        const QStringList sent = calls(before);

        LogCapture logs;
        OrvNetworkManager::finishAllSessions();
        ASSERT_TRUE(testsupport::waitFor([&] { return call.done(); }));
        ASSERT_TRUE(call.value().has_value());
        ASSERT_FALSE(call.value()->hasValue());
        EXPECT_TRUE(isCancelledCall(call.value()->error())) << async::describeError(call.value()->error()).toStdString();
        for (const LogCapture::Entry &entry : logs.entries()) {
            EXPECT_NE(entry.type, QtWarningMsg) << entry.message.toStdString();
            EXPECT_NE(entry.type, QtCriticalMsg) << entry.message.toStdString();
        }
        EXPECT_EQ(shownWords(), shown);
        EXPECT_EQ(calls(before), sent) << "nothing more is asked";

        service().releaseAnswers(c.heldMethod, hotwordListPath);
        setUpNetwork(configuration());
    }
}
