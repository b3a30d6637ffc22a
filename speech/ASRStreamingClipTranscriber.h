#pragma once

#include "speech/ASRClipStreamTranscribing.h"
#include "speech/ASRStreamingPreviewClient.h"

// The recognition client's stream path over the streaming preview client. A token cancelled
// while the clip is being recognised ends the wait at once with async::CancelledError; the clip's
// session closes its socket by itself when its final, its error or its deadline comes.
class ASRStreamingClipTranscriber final : public ASRClipStreamTranscribing
{
public:
    explicit ASRStreamingClipTranscriber(ASRStreamingPreviewClient client);

    QCoro::Task<ASRResult> transcribeClip(QByteArray pcm, QString sessionID, UserAuthSession session, QString deviceID,
                                          std::optional<QByteArray> instructionPayload, std::optional<QString> onboardingType,
                                          async::CancellationToken token) override;

private:
    ASRStreamingPreviewClient m_client;
};
