// Logging: categories, levels, sinks, and redaction before any sink.
#include "base/log_category.h"
#include "tests/support/recording_log_sink.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace orvane::base {
namespace {

constexpr LogCategory kSessionLog("session");

// The secrets come in three shapes: JSON fields, a bearer header and a URL query parameter. The
// capture is a sink like any other, so what it holds is the text after redaction.
TEST(LoggerTest, LineFromSessionHeaderAndUrlCarriesNoSecret) {
    testing::LogCapture capture;
    const std::string session =
        R"({"user":{"id":42,"username":"li"},"access_token": "AT-SECRET-1","refresh_token":"RT-SECRET-2"})";
    kSessionLog.info() << "stored session=" << session << " header Authorization: Bearer BEARER-SECRET-3"
                       << " url=wss://api.test/v1/account/dictate/stream?token=URL-SECRET-4&lang=zh";

    const std::string logged = capture.allMessages();
    for (const char* secret : {"AT-SECRET-1", "RT-SECRET-2", "BEARER-SECRET-3", "URL-SECRET-4"}) {
        EXPECT_EQ(logged.find(secret), std::string::npos) << secret << " leaked into: " << logged;
    }
    // The rest of the line is kept for diagnosis.
    EXPECT_NE(logged.find(R"("username":"li")"), std::string::npos);
    EXPECT_NE(logged.find("lang=zh"), std::string::npos);
}

TEST(LoggerTest, CategoryAndLevelReachTheSink) {
    testing::LogCapture capture;
    kSessionLog.warning("refresh failed: status=500");

    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].category, "session");
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    // A message with nothing to redact must arrive unchanged.
    EXPECT_EQ(lines[0].message, "refresh failed: status=500");
}

// Counts through a pointer, because the output operator gets the value as const and the temporary
// is gone before the count is read.
struct CountingValue {
    int* formatted;
};
std::ostream& operator<<(std::ostream& out, const CountingValue& value) {
    ++*value.formatted;
    return out << "value";
}

TEST(LoggerTest, LinesBelowTheMinimumLevelAreNeitherFormattedNorWritten) {
    testing::LogCapture capture;
    int formatted = 0;
    // Relies on the minimum level being above Debug when the test starts.
    kSessionLog.debug() << CountingValue{&formatted};
    EXPECT_EQ(formatted, 0);
    EXPECT_TRUE(capture.lines().empty());

    Logger::instance().setMinimumLevel(LogLevel::Debug);
    kSessionLog.debug() << CountingValue{&formatted};
    // The level belongs to the shared logger, so it is put back before the checks; otherwise later
    // tests in the same process would receive debug lines.
    Logger::instance().setMinimumLevel(LogLevel::Info);

    EXPECT_EQ(formatted, 1);
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST(LoggerTest, SinkStopsReceivingWhenItsRegistrationGoes) {
    testing::LogCapture outer;
    {
        // Both captures receive the first line. Leaving the scope ends only the inner one's
        // registration, so the outer one gets both lines in order.
        testing::LogCapture inner;
        kSessionLog.info("both");
        EXPECT_EQ(inner.lines().size(), 1u);
    }
    kSessionLog.info("outer only");
    EXPECT_EQ(outer.allMessages(), "both\nouter only\n");
}

// The outer capture is registered before the threads start and outlives them, so it must see all 4
// * 200 = 800 lines although 50 other sinks come and go meanwhile.
TEST(LoggerTest, ThreadsLogWhileSinksComeAndGo) {
    testing::LogCapture capture;
    Logger::instance().setStderrOutput(Logger::StderrOutput::Off);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) kSessionLog.info() << "thread=" << t << " line=" << i;
        });
    }
    for (int i = 0; i < 50; ++i) {
        const testing::LogCapture transient;
    }
    for (std::thread& thread : threads) thread.join();
    // Another shared setting, restored only after the joins, when none of these threads can still
    // be logging.
    Logger::instance().setStderrOutput(Logger::StderrOutput::On);

    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 800u);
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with test.
    for (const auto& line : lines) EXPECT_EQ(line.message.rfind("thread=", 0), 0u) << line.message;
}

}  // namespace
}  // namespace orvane::base
