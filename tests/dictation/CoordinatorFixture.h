#pragma once

#include "tests/dictation/DictationRig.h"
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
};
