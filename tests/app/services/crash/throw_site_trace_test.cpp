// Throw-site stacks: throws from every part of the process pass the recorder,
// and a trace is found only for the exception it was recorded for.
#include "app/services/crash/throw_site_trace.h"

#include "app/services/crash/crash_hooks.h"
#include "app/services/crash/crash_reporter.h"
#include "app/services/crash/exception_trace.h"
#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "tests/shared/crash/crash_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace orvane::app::test_throwers {

// External names, so that the program's symbol table (it exports them) names
// their frames; noipa keeps them whole and apart.
[[gnu::noipa]] void throwFromTheProgram() { throw std::runtime_error("from the program"); }
[[gnu::noipa]] void throwAgainFromTheProgram() { throw std::runtime_error("again"); }

}  // namespace orvane::app::test_throwers

namespace orvane::app {
namespace {

using ::testing::HasSubstr;

// The first frames of a trace: the thrower's, after at most a sanitizer's
// forwarding frame.
std::vector<std::string> leadingFrames(const std::string& trace) {
    std::vector<std::string> lines;
    std::istringstream in(trace);
    for (std::string line; lines.size() < 3 && std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::exception_ptr thrownBy(const std::function<void()>& raise) {
    try {
        raise();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// The frame of the thrower: the first, unless a sanitizer's __cxa_throw
// forwarded the throw to the recorder.
std::string throwerFrame(const std::string& trace) {
    for (const std::string& frame : leadingFrames(trace)) {
        if (frame.find("/libasan.so") == std::string::npos) return frame;
    }
    return {};
}

TEST(ThrowSiteTrace, ThrowsFromTheProgramTheAppLibraryAndTheRuntimeAllPassTheRecorder) {
    EXPECT_TRUE(throwSitesAreRecorded());
    base::VirtualClock clock;
    base::VirtualScheduler scheduler(clock);
    CrashReporter reporter(scheduler, {.folder = crash::testing::freshFolder("throw-site")});
    const struct {
        const char* where;
        std::function<void()> raise;
        const char* thrower;  // the binary and, where it exports one, the function
    } cases[] = {
        {"the program", [] { test_throwers::throwFromTheProgram(); },
         "/crash_capture_tests(orvane::app::test_throwers::throwFromTheProgram()+"},
        {"the App library",
         [&] {
             const CrashHooks installed(reporter);
             const CrashHooks again(reporter);  // refused: one at a time
         },
         "/libApp.so("},  // the throw lies in the constructor's cold part, which has no exported name
        {"libstdc++", [] { (void)std::vector<int>().at(3); }, "/libstdc++.so.6("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const std::exception_ptr error = thrownBy(c.raise);
        ASSERT_TRUE(error);
        const auto trace = throwSiteStackTrace(error);
        ASSERT_TRUE(trace);
        EXPECT_THAT(throwerFrame(*trace), HasSubstr(c.thrower)) << *trace;
    }
}

TEST(ThrowSiteTrace, ATraceIsFoundOnlyForTheExceptionItWasRecordedFor) {
    const auto throwerOf = [](const std::exception_ptr& error) -> std::string {
        const auto trace = throwSiteStackTrace(error);
        if (!trace) return "unknown";
        for (const std::string& frame : leadingFrames(*trace)) {
            if (frame.find("throwAgainFromTheProgram") != std::string::npos) return "again";
            if (frame.find("throwFromTheProgram") != std::string::npos) return "first";
        }
        return "elsewhere";
    };
    const struct {
        const char* what;
        std::function<std::exception_ptr()> make;
        const char* thrower;
    } cases[] = {
        {"rethrown with throw;",
         [] {
             return thrownBy([] {
                 try {
                     test_throwers::throwFromTheProgram();
                 } catch (...) {
                     throw;
                 }
             });
         },
         "first"},
        {"rethrown from an exception_ptr",
         [] {
             const std::exception_ptr stored = thrownBy(test_throwers::throwFromTheProgram);
             return thrownBy([&] { std::rethrow_exception(stored); });
         },
         "first"},
        {"a handler threw and caught others meanwhile",
         [] {
             return thrownBy([] {
                 try {
                     test_throwers::throwFromTheProgram();
                 } catch (...) {
                     for (int i = 0; i < 2; ++i) (void)thrownBy(test_throwers::throwAgainFromTheProgram);
                     throw;
                 }
             });
         },
         "first"},
        {"an earlier exception of the type at the same place in memory",
         [] {
             (void)thrownBy(test_throwers::throwFromTheProgram);  // gone before the next is made
             return thrownBy(test_throwers::throwAgainFromTheProgram);
         },
         "again"},
        {"many throws since", [] {
             const std::exception_ptr kept = thrownBy(test_throwers::throwFromTheProgram);
             for (int i = 0; i < 100; ++i) (void)thrownBy(test_throwers::throwAgainFromTheProgram);
             return kept;
         },
         "unknown"},
        {"made without a throw", [] { return std::make_exception_ptr(std::runtime_error("made")); }, "unknown"},
        {"thrown on another thread",
         [] {
             std::exception_ptr error;
             std::thread([&] { error = thrownBy(test_throwers::throwFromTheProgram); }).join();
             return error;
         },
         "unknown"},
    };
    for (const auto& c : cases) EXPECT_EQ(throwerOf(c.make()), c.thrower) << c.what;
}

TEST(ThrowSiteTrace, AnUnknownThrowSiteGivesTheCatchersStackSayingSo) {
    const std::string trace = exceptionStackTrace(std::make_exception_ptr(std::runtime_error("made")));
    EXPECT_TRUE(trace.starts_with(kCatchSiteTraceNote)) << trace;
    EXPECT_NE(trace.find("orvane::app::exceptionStackTrace"), std::string::npos) << trace;
    const std::string thrown = exceptionStackTrace(thrownBy(test_throwers::throwFromTheProgram));
    EXPECT_FALSE(thrown.starts_with(kCatchSiteTraceNote));
}

}  // namespace
}  // namespace orvane::app
