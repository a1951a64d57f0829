// The `reference-service` program: prints where it listens and serves there.
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

TEST(ReferenceServiceProgram, PrintsTheListeningLineAndAnswersHealthOverCurl) {
    QProcess program;
    program.start(ORVANE_REFERENCE_SERVICE_PROGRAM, {"--port", "0"});
    ASSERT_TRUE(program.waitForStarted(5000));
    ASSERT_TRUE(program.waitForReadyRead(5000));
    const QString firstLine = QString::fromUtf8(program.readLine()).trimmed();
    const auto match = QRegularExpression(R"(^listening on (http://127\.0\.0\.1:(\d+))$)").match(firstLine);
    ASSERT_TRUE(match.hasMatch()) << firstLine.toStdString();
    EXPECT_NE(match.captured(2).toInt(), 0);

    QProcess curl;
    curl.start("curl", {"--silent", "--show-error", "--max-time", "5", match.captured(1) + "/health"});
    ASSERT_TRUE(curl.waitForFinished(10000));
    EXPECT_EQ(curl.exitCode(), 0) << curl.readAllStandardError().toStdString();
    const auto health = nlohmann::json::parse(curl.readAllStandardOutput().toStdString(), nullptr, false);
    ASSERT_TRUE(health.is_object());
    EXPECT_EQ(health.value("status", ""), "ok");

    program.kill();
    program.waitForFinished(5000);
}

TEST(ReferenceServiceProgram, RefusesABadCommandLine) {
    QProcess program;
    program.start(ORVANE_REFERENCE_SERVICE_PROGRAM, {"--port", "http"});
    ASSERT_TRUE(program.waitForFinished(5000));
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_TRUE(program.readAllStandardError().contains("usage"));
}

}  // namespace
