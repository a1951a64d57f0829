// The `reference-service` program: prints where it listens and serves there.
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

// Runs the built program as a child process and checks it from outside: its command line, the line
// it prints first, and its HTTP answers as fetched by curl. The tests that need a running service
// pass port 0, wait for the first output line and take the base URL out of it before starting
// curl, so that line is both under test and the signal that requests can be sent. They end by
// killing the child and waiting for it to go.
TEST(ReferenceServiceProgram, PrintsTheListeningLineAndAnswersHealthOverCurl) {
    QProcess program;
    program.start(ORVANE_REFERENCE_SERVICE_PROGRAM, {"--port", "0"});
    ASSERT_TRUE(program.waitForStarted(5000));
    ASSERT_TRUE(program.waitForReadyRead(5000));
    const QString firstLine = QString::fromUtf8(program.readLine()).trimmed();
    const auto match = QRegularExpression(R"(^listening on (http://127\.0\.0\.1:(\d+))$)").match(firstLine);
    ASSERT_TRUE(match.hasMatch()) << firstLine.toStdString();
    // Port 0 asks the system for a free port, so the line must name the port really bound.
    EXPECT_NE(match.captured(2).toInt(), 0);

    QProcess curl;
    // The 5 second limit of curl is shorter than the 10 second wait, so a silent service shows as
    // a curl exit code with a message.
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
    // In turn: a port that is no number, a version that does not parse, an option without its
    // value, an unknown option.
    const QStringList badLines[] = {{"--port", "http"}, {"--offer-version", "1.x"}, {"--offer-version"}, {"--verbose", "1"}};
    for (const QStringList& arguments : badLines) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess program;
        program.start(ORVANE_REFERENCE_SERVICE_PROGRAM, arguments);
        ASSERT_TRUE(program.waitForFinished(5000));
        EXPECT_EQ(program.exitCode(), 2);
        EXPECT_TRUE(program.readAllStandardError().contains("usage"));
    }
}

TEST(ReferenceServiceProgram, OffersTheVersionItIsToldTo) {
    QProcess program;
    program.start(ORVANE_REFERENCE_SERVICE_PROGRAM, {"--offer-version", "1.0.13+44", "--port", "0"});
    ASSERT_TRUE(program.waitForStarted(5000));
    ASSERT_TRUE(program.waitForReadyRead(5000));
    const QString firstLine = QString::fromUtf8(program.readLine()).trimmed();
    const auto match = QRegularExpression(R"(^listening on (http://127\.0\.0\.1:\d+)$)").match(firstLine);
    ASSERT_TRUE(match.hasMatch()) << firstLine.toStdString();

    QProcess curl;
    curl.start("curl", {"--silent", "--show-error", "--max-time", "5",
                        match.captured(1) + "/v1/projects/duvur-odozu-vidaru/versions/check"
                                            "?platform=macos&channel=stable&current_version=1.0.12&build_number=43"});
    ASSERT_TRUE(curl.waitForFinished(10000));
    EXPECT_EQ(curl.exitCode(), 0) << curl.readAllStandardError().toStdString();
    const auto answer = nlohmann::json::parse(curl.readAllStandardOutput().toStdString(), nullptr, false);
    ASSERT_TRUE(answer.is_object());
    // The query names build 43 and the offer is 1.0.13+44, which comes back split at the plus into
    // two strings.
    EXPECT_EQ(answer.value("update_available", false), true);
    ASSERT_TRUE(answer.contains("version") && answer["version"].is_object());
    EXPECT_EQ(answer["version"].value("version", ""), "1.0.13");
    EXPECT_EQ(answer["version"].value("build_number", ""), "44");

    program.kill();
    program.waitForFinished(5000);
}

}  // namespace
