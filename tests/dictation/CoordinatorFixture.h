#pragma once

#include "tests/dictation/DictationRig.h"

#include "dictation/StreamingPreview.h"
#include "dictation/StreamingSession.h"
#include "tests/services/RequestLayerFixture.h"
#include "tools/dev-service/RecognitionStreamScript.h"

// The dictation rig against the dev service in-process, with the test user signed in.
class CoordinatorTest
    : public RequestLayerTest
    , protected DictationRig
{
protected:
    using Script = devservice::RecognitionStreamScript;

    void SetUp() override;
    void TearDown() override;

    Script &recognitionScript() { return service().state().recognitionStream(); }

    // A released streaming session without a socket, kept by the coordinator as it keeps one left
    // to finish, for a test that sets its marks by hand.
    StreamingSession &trackSession(const QString &sessionID, const QString &requestID = QString())
    {
        auto session = std::make_shared<StreamingSession>(sessionID, requestID);
        StreamingSession &tracked = *session;
        coordinator().streaming().keepDetached(std::move(session));
        return tracked;
    }
    // The coordinator's session of that id, or null.
    StreamingSession *sessionOf(const QString &sessionID) { return coordinator().streaming().session(sessionID); }
};
