// GoogleTest entry point with the crash-capturing application object.
#include "app/services/crash/crash_capturing_application.h"
#include "tests/support/test_environment.h"

#include <QCoreApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    orvane::testing::testHome();  // HOME and the platform variables before Qt reads them
    ::testing::InitGoogleMock(&argc, argv);
    orvane::app::CrashCapturingApplication<QCoreApplication> app(argc, argv);
    return RUN_ALL_TESTS();
}
