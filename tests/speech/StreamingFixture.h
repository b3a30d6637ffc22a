#pragma once

#include "account/UserAuthSession.h"
#include "speech/ASRStreamingPreviewClient.h"
#include "tests/support/DevServiceTest.h"
#include "tools/dev-service/RecognitionStreamScript.h"

#include <QList>
#include <QStringList>

#include <memory>

// What the owner of a streaming session sees through its callbacks.
struct StreamingEvents
{
    QStringList partials;
    QList<ASRStreamingFinalMessage> finals;
    QList<ASRStreamingServerError> errors;
    int heartbeats = 0;
    int heartbeatFailures = 0;
};

// The streaming client against the dev service's recognition socket, with a signed-in user and
// the "asrApiKey" base pointing at the service.
class StreamingTest : public DevServiceTest
{
protected:
    using Script = devservice::RecognitionStreamScript;
    using Connection = Script::Connection;

    void SetUp() override;
    void TearDown() override;

    Script &script() { return service().state().recognitionStream(); }
    std::shared_ptr<Connection> connection() { return script().lastConnection(); }
    // Points "asrApiKey" at `base`, or registers no base at all.
    static void setBaseURL(const std::optional<QString> &base);

    ASRStreamingPreviewClient makeClient(ASRStreamingPreviewClient::Timing timing = fastTiming()) const;
    // Retries 10 ms apart, and a heartbeat interval of an hour: no ping goes out during a test.
    static ASRStreamingPreviewClient::Timing fastTiming();
    // Starts a preview whose callbacks record into `events`; throws what the start throws.
    std::shared_ptr<ASRStreamingPreviewHandle> start(const ASRStreamingPreviewClient &client,
                                                     std::optional<QByteArray> instruction = std::nullopt,
                                                     std::optional<QString> onboardingType = std::nullopt);
    // Waits until the connection has received `count` frames of `type`.
    [[nodiscard]] bool waitForFrames(const QString &type, qsizetype count);

    UserAuthSession authSession;
    QString sessionID = QStringLiteral("5f0c6f1e-8a4e-4c36-9d51-2b7d1f0a9c11");
    QString deviceID = QStringLiteral("device-7");
    StreamingEvents events;
};
