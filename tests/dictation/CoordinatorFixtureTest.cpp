#include "tests/dictation/CoordinatorFixture.h"

// The fixture builds a coordinator over a signed-in user that can be started and stopped.
TEST_F(CoordinatorTest, BuildsSignedInAndStartsAndStops)
{
    ASSERT_TRUE(authManager->currentSession().has_value());
    coordinator().start();
    coordinator().stop();
    EXPECT_FALSE(state().isRecording);
}
