#include "speech/ASRStreamingClipTranscriber.h"

ASRStreamingClipTranscriber::ASRStreamingClipTranscriber(ASRStreamingPreviewClient client)
    : m_client(std::move(client))
{
}

QCoro::Task<ASRResult> ASRStreamingClipTranscriber::transcribeClip(QByteArray pcm, QString sessionID, UserAuthSession session,
                                                                   QString deviceID, std::optional<QByteArray> instructionPayload,
                                                                   std::optional<QString> onboardingType,
                                                                   async::CancellationToken token)
{
    return m_client.transcribeClip(std::move(pcm), std::move(sessionID), std::move(session), std::move(deviceID),
                                   std::move(instructionPayload), std::move(onboardingType),
                                   ASRStreamingPreviewClient::clipFinalDeadline, std::move(token));
}
