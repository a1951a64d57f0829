// Ctrl+C and SIGTERM reach the event loop as a quit, not as a killed process.
#include "macos/Runner/termination_signals.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <csignal>

namespace orvane::host {
namespace {

TEST(TerminationSignals, EachSignalBecomesOneQuitOnTheLoop) {
    for (const int signal : {SIGTERM, SIGINT}) {
        int quits = 0;
        {
            const TerminationSignals handlers([&quits] { ++quits; });
            ASSERT_EQ(std::raise(signal), 0);
            EXPECT_EQ(quits, 0) << "the handler itself only writes to the pipe";
            for (int round = 0; round < 10 && quits == 0; ++round) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            }
        }
        EXPECT_EQ(quits, 1) << signal;
    }
}

}  // namespace
}  // namespace orvane::host
