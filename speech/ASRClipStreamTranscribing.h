#pragma once

#include "speech/ASRResult.h"

#include "account/UserAuthSession.h"

#include "async/CancellationToken.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

// Recognises a finished clip over a new streaming session: streams its PCM in order, ends the
// stream and waits for the final. The result keeps the server's polish and task outcomes as the
// final carries them. Fails with ASRError for what the server or the connection reported, or with
// the error of the session's start; a cancelled token ends it with async::CancelledError and
// closes the session.
class ASRClipStreamTranscribing
{
public:
    virtual ~ASRClipStreamTranscribing() = default;

    // `pcm`: 16-bit signed little-endian mono samples at 16 kHz. `instructionPayload`: the JSON of
    // the request's instruction.
    virtual QCoro::Task<ASRResult> transcribeClip(QByteArray pcm, QString sessionID, UserAuthSession session, QString deviceID,
                                                  std::optional<QByteArray> instructionPayload,
                                                  std::optional<QString> onboardingType, async::CancellationToken token) = 0;
};
