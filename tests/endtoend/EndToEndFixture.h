#pragma once

#include "tests/endtoend/PhysicalKeyboard.h"
#include "tests/endtoend/ProgramUnderTest.h"
#include "tests/services/RequestLayerFixture.h"
#include "tests/support/PulseAudioServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/desktop/TextTarget.h"
#include "tests/support/desktop/WindowManager.h"

#include "account/UserAuthSession.h"
#include "tools/dev-service/RecognitionStreamScript.h"
#include "usage/UsageHistoryEntry.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

// The desktop the real program runs in: the shared X server with a window manager, a private
// PulseAudio server with a virtual microphone, private XDG folders, the session bus's keyring and
// accessibility bus (run through with-desktop-session.sh) and the dev service in-process. A case signs the test
// user in as a returning user, starts `vendral`, focuses another application and dictates into
// it by holding Right Ctrl while a spoken clip plays into the microphone.
class EndToEndTest : public RequestLayerTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Signs the test user in the way a user who signed in on an earlier run is found: the
    // session in the program's keychain and user defaults, the agreements accepted, onboarding
    // completed. With `accessTokenLeft`, the session's access token runs out that long after now,
    // as one issued nearly two hours ago does.
    void signInAsReturningUser(std::optional<std::chrono::seconds> accessTokenLeft = std::nullopt);
    // Starts the program against the dev service, or the service at `serviceURL`, and waits until
    // it has restored the session and shown its window.
    void launchProgram(const std::optional<QUrl> &serviceURL = std::nullopt);
    // Starts the other application and waits until its line edit has the focus.
    void focusTextTarget();
    // When the spoken clip starts playing into the microphone.
    enum class Speech {
        // Once the recording streams: a dictation as most tests need it.
        onceStreaming,
        // As soon as the microphone opens at the press of Right Ctrl, with a silent stream playing
        // into the output so that the microphone hears the clip from its first sample.
        atThePress,
    };
    // Holds Right Ctrl while the spoken clip plays into the microphone, and releases it once the
    // recording has heard the clip to its end.
    void dictate(Speech speech = Speech::onceStreaming);
    // The spoken clip as 16 kHz mono 16-bit PCM.
    QByteArray clipPCM() const;

    // The stream of the last dictation's recording.
    const devservice::RecognitionStreamScript::Connection &recording() const { return *m_recording; }
    // Whether some sample of 16-bit PCM audio is louder than a tenth of full scale.
    static bool heardSpeech(const QByteArray &pcm);
    // The session the program keeps for its next start, as its keychain and user defaults hold it.
    std::optional<UserAuthSession> storedSession() const;
    // The program's local usage history, as its user defaults file holds it; its dictations.
    QList<UsageHistoryEntry> storedHistory() const;
    QList<UsageHistoryEntry> storedDictations() const;
    [[nodiscard]] bool waitForStoredDictation(const QString &text) const;

    ProgramUnderTest &program() { return *m_program; }

    std::unique_ptr<TextTarget> target;

private:
    void makeSpokenClip();

    std::unique_ptr<TestEnvironment> m_world;
    std::unique_ptr<PulseAudioServer> m_microphone;
    std::unique_ptr<WindowManager> m_windowManager;
    std::unique_ptr<ProgramUnderTest> m_program;
    QTemporaryDir m_folder;
    QString m_clipPath;
    QString m_deviceID;
    std::shared_ptr<devservice::RecognitionStreamScript::Connection> m_recording;
    QProcess m_silence;
};
