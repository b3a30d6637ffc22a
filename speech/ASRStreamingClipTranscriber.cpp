#include "speech/ASRStreamingClipTranscriber.h"

#include "async/Error.h"
#include "async/detail/ResumeLatch.h"

#include <exception>
#include <memory>

namespace {

// The first of the recognition's end and the token's cancellation; later ones change nothing.
struct FirstOutcome
{
    async::detail::ResumeLatch settled;
    std::optional<ASRResult> result;
    std::exception_ptr error;

    bool isSettled() const { return result || error; }
    void succeed(ASRResult value)
    {
        if (isSettled())
            return;
        result = std::move(value);
        settled.openLater();
    }
    void fail(std::exception_ptr failure)
    {
        if (isSettled())
            return;
        error = std::move(failure);
        settled.openLater();
    }
};

// Runs on by itself when the caller stopped waiting.
QCoro::Task<void> forward(QCoro::Task<ASRResult> recognition, std::shared_ptr<FirstOutcome> outcome)
{
    try {
        ASRResult result = co_await std::move(recognition);
        outcome->succeed(std::move(result));
    } catch (...) {
        outcome->fail(std::current_exception());
    }
}

QCoro::Task<ASRResult> untilCancelled(QCoro::Task<ASRResult> recognition, async::CancellationToken token)
{
    const auto outcome = std::make_shared<FirstOutcome>();
    forward(std::move(recognition), outcome);
    const async::CancellationRegistration registration = token.onCancel(
        [outcome] { outcome->fail(std::make_exception_ptr(async::CancelledError())); });
    co_await outcome->settled.wait();
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    co_return std::move(*outcome->result);
}

} // namespace

ASRStreamingClipTranscriber::ASRStreamingClipTranscriber(ASRStreamingPreviewClient client)
    : m_client(std::move(client))
{
}

QCoro::Task<ASRResult> ASRStreamingClipTranscriber::transcribeClip(QByteArray pcm, QString sessionID, UserAuthSession session,
                                                                   QString deviceID, std::optional<QByteArray> instructionPayload,
                                                                   std::optional<QString> onboardingType,
                                                                   async::CancellationToken token)
{
    token.throwIfCancelled();
    QCoro::Task<ASRResult> recognition = m_client.transcribeClip(std::move(pcm), std::move(sessionID), std::move(session),
                                                                 std::move(deviceID), std::move(instructionPayload),
                                                                 std::move(onboardingType));
    return untilCancelled(std::move(recognition), std::move(token));
}
