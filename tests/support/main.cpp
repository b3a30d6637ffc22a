// The main of every test executable: a QApplication on the offscreen platform, or on xcb for
// the executables that test against a real X server (run under Xvfb).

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
    return RUN_ALL_TESTS();
}
