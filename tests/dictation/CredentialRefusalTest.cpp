// Whole dictations whose credentials the service refuses: the streaming socket's upgrade and the
// batch route answered 401, as after a restart of the service that forgot its tokens.
#include "tests/dictation/RecordingFixture.h"

#include "tools/dev-service/BatchRecognitionScript.h"
#include "tools/dev-service/DevService.h"

#include "account/UserAuthManager.h"
#include "usage/UsageHistoryEntry.h"

namespace {

using Answer = devservice::RecognitionStreamScript::Answer;
using devservice::DevResponse;

const QString tokenRefreshPath = QStringLiteral("/userapi/v1/refresh");
const QString storagePresignPath = QStringLiteral("/agent-asr/storage/presign");

QString localizedText(const char *key)
{
    return localizedString(QLatin1String(key));
}

} // namespace

class CredentialRefusalTest : public RecordingTest
{
protected:
    void SetUp() override
    {
        streamingTiming = {std::chrono::hours(1), std::chrono::milliseconds(10)};
        RecordingTest::SetUp();
        recordingViewModel.setStreamingEnabled(true);
        focusTextField();
    }

    // One dictation of a second, from the press to the failure row or the delivered text.
    [[nodiscard]] bool dictate()
    {
        const qsizetype before = usageStore->history().size();
        press();
        speak(1.0);
        release();
        return waitFor([this, before] { return usageStore->history().size() > before && !state().transcriptionTask.isActive(); });
    }

    qsizetype refreshRequests() { return service().receivedRequests(tokenRefreshPath).size(); }
};

// The service forgot every token: the socket's upgrade and the batch recognition are refused,
// which is the credentials failure with its texts and one forced refresh; the service refuses that
// refresh too, so the user is signed out with the message that leads back to the sign-in.
TEST_F(CredentialRefusalTest, TokensTheServiceForgotEndInOneRefreshAndASignOut)
{
    service().state().forgetUser(authManager->currentSession()->userID);
    ASSERT_TRUE(dictate());

    EXPECT_TRUE(recognitionScript().connections().empty()) << "the upgrade was refused";
    EXPECT_EQ(failureMessages(), QStringList{localizedText("app_asr_credentials_invalid")});
    EXPECT_TRUE(failureRows().constFirst().hasExtra(QStringLiteral("retry_id"))) << "the recording is kept for a retry";
    EXPECT_EQ(recordingViewModel.status(), RecordingStatus::error(localizedText("app_credentials_refreshed_retry")));
    EXPECT_EQ(refreshRequests(), 1);
    EXPECT_EQ(authManager->state(), UserAuthState::unauthenticated(localizedText("fission_session_expired_sign_in_again")));
}

// Only the batch route refuses the credentials (the stream was lost): one forced refresh, which
// the service grants, and the next dictation goes through with the new tokens.
TEST_F(CredentialRefusalTest, ARefreshTheServiceGrantsLetsTheNextDictationWork)
{
    const QString oldToken = authManager->currentSession()->accessToken;
    recognitionScript().scriptAnswer(Answer::drop());
    service().scriptNext("POST", storagePresignPath,
                         DevResponse::businessError(401, QStringLiteral("unknown access token"), 401));
    ASSERT_TRUE(dictate());

    EXPECT_EQ(failureMessages(), QStringList{localizedText("app_asr_credentials_invalid")});
    EXPECT_EQ(recordingViewModel.status(), RecordingStatus::error(localizedText("app_credentials_refreshed_retry")));
    EXPECT_EQ(refreshRequests(), 1);
    ASSERT_TRUE(authManager->currentSession());
    EXPECT_NE(authManager->currentSession()->accessToken, oldToken);

    recognitionScript().scriptAnswer(Answer::final(QStringLiteral("words after the refresh")));
    ASSERT_TRUE(dictate());
    EXPECT_EQ(recognitionScript().lastConnection()->authorization,
              QStringLiteral("Bearer ") + authManager->currentSession()->accessToken);
    EXPECT_TRUE(deliveredTexts().join(QLatin1Char('|')).contains(QStringLiteral("words after the refresh"), Qt::CaseInsensitive))
        << deliveredTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(failureRows().size(), 1);
}
