// The main of every test executable: a QApplication on the offscreen platform, or on xcb for
// the executables that test against a real X server (run under Xvfb).
#include "orv/OrvNetworkManager.h"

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
    // What the cases left of the network ends on the main thread while the application is there.
    OrvNetworkManager::finishAllSessions();
    OrvNetworkManager::reset();
    return status;
}
