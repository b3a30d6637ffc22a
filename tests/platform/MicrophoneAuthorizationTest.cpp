#include "platform/linux/LinuxPermissionProbe.h"
#include "tests/support/PulseAudioServer.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST(MicrophoneAuthorizationTest, AnInputDeviceThatOpensIsAuthorized)
{
    if (!PulseAudioServer::installed())
        GTEST_SKIP() << "needs pulseaudio (scripts/setup installs it)";
    TestEnvironment environment;
    PulseAudioServer microphone(environment);
    ASSERT_TRUE(microphone.started());
    EXPECT_EQ(LinuxPermissionProbe().microphoneAuthorization(), PermissionProbe::MicrophoneAuthorization::Authorized);
}

TEST(MicrophoneAuthorizationTest, WithoutAnyInputDeviceNothingIsDecided)
{
    TestEnvironment environment;
    environment.setVariable("XDG_RUNTIME_DIR", environment.root().toLocal8Bit()); // no sound server there
    environment.setVariable("PULSE_SERVER", "unix:" + environment.root().toLocal8Bit() + "/none");
    EXPECT_EQ(LinuxPermissionProbe().microphoneAuthorization(), PermissionProbe::MicrophoneAuthorization::NotDetermined);
}
