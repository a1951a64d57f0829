// GoogleTest entry point with a Qt application object, so tests can run event
// loops, timers and coroutines. Built twice: core-only and with a GUI
// application on the offscreen platform.
#include "tests/support/test_environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifdef ORVANE_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
    orvane::testing::testHome();  // HOME and the platform variables before Qt reads them
#ifdef ORVANE_TEST_GUI
    qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");  // views never take the machine's style
#endif
    ::testing::InitGoogleMock(&argc, argv);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
