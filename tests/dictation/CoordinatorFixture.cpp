#include "tests/dictation/CoordinatorFixture.h"

#include "tests/support/RunTask.h"

void CoordinatorTest::SetUp()
{
    RequestLayerTest::SetUp();
    build(analytics, configuration());
    ASSERT_TRUE(signIn());
}

void CoordinatorTest::TearDown()
{
    DictationRig::tearDown();
    testsupport::flushPostedEvents();
    RequestLayerTest::TearDown();
}
