// The main of every test executable: a QApplication on the offscreen platform, or on xcb for
// the executables that test against a real X server (run under Xvfb).
#include "orv/OrvNetworkManager.h"

#include "async/PostedWaits.h"

#include <gtest/gtest.h>

#include <QApplication>

#ifndef VENDRAL_TEST_QPA_PLATFORM
#define VENDRAL_TEST_QPA_PLATFORM "offscreen"
#endif

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", VENDRAL_TEST_QPA_PLATFORM);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    const int status = RUN_ALL_TESTS();
    // What the cases left of the network ends on the main thread while the application is there,
    // and so do the waits that the cases' objects cancelled as they went, as at the program's end.
    OrvNetworkManager::finishAllSessions();
    async::resumePostedWaitsNow();
    OrvNetworkManager::reset();
    return status;
}
