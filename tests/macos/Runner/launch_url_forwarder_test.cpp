// A second start handing its URLs to the running instance over the local socket.
#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "macos/Runner/launch_url_forwarder.h"
#include "tests/support/test_environment.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/un.h>

#include <thread>

namespace orvane::host {
namespace {

using ::testing::ElementsAre;

class LaunchUrlForwarding : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // Nothing here creates the "private" folder, so listen() has to make it; its permissions
        // are checked in a test below.
        socket = std::filesystem::path(folder.path().toStdString()) / "private" / "launch.socket";
        ASSERT_EQ(listener.listen(socket), std::nullopt);
    }

    // Accepting, reading and noticing the close can each need their own pass. The number of rounds
    // is fixed, so tests that expect no delivery end too.
    void turnLoop() {
        for (int round = 0; round < 50; ++round) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    // Sends raw bytes as another program might, then closes.
    void sendRaw(const QByteArray& bytes) {
        QLocalSocket connection;
        connection.connectToServer(QString::fromStdString(socket.string()));
        ASSERT_TRUE(connection.waitForConnected(2000));
        connection.write(bytes);
        connection.waitForBytesWritten(2000);
        // The listener lives on this same thread and can read only while the loop turns, so it
        // gets a turn before the close and another after it.
        turnLoop();
        connection.disconnectFromServer();
        turnLoop();
    }

    // Members are destroyed in reverse order: the listener goes first, while the scheduler, the
    // list its callback fills and the folder with its socket still exist.
    QTemporaryDir folder;
    std::filesystem::path socket;
    base::VirtualClock clock;
    base::VirtualScheduler scheduler{clock};
    std::vector<std::vector<std::string>> delivered;
    LaunchUrlListener listener{scheduler, [this](std::vector<std::string> urls) { delivered.push_back(std::move(urls)); }};
};

TEST(LaunchMessage, RoundTripsUrlsAndRefusesWhatDoesNotFit) {
    const std::vector<std::string> urls = {"orvane://settings/x?y=1", "https://x.test"};
    const auto encoded = LaunchMessage::encode(urls);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(LaunchMessage::decode(*encoded), urls);
    // A header alone is a valid message with no URLs, which is how a bare reopen travels; it must
    // stay distinct from nullopt, the answer for a malformed message.
    EXPECT_EQ(LaunchMessage::decode(LaunchMessage::kHeader), std::vector<std::string>{});
    EXPECT_EQ(LaunchMessage::encode({"has space"}), std::nullopt);
    // The URL alone uses up the whole limit, so with the header and newline it cannot fit.
    EXPECT_EQ(LaunchMessage::encode({std::string(LaunchMessage::kLongestMessage, 'a')}), std::nullopt);
    // In turn: nothing at all, another number in the header, a last line without its newline, an
    // empty line, a control character, and no header.
    for (const std::string_view malformed : {"", "orvane-open 2\nx\n", "orvane-open 1\nno-newline", "orvane-open 1\n\n",
                                             "orvane-open 1\nbad\x01\n", "garbage"}) {
        EXPECT_EQ(LaunchMessage::decode(malformed), std::nullopt) << malformed;
    }
}

TEST_F(LaunchUrlForwarding, TheSocketFolderIsTheUsersAlone) {
    struct stat info {};
    ASSERT_EQ(::stat(socket.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(LaunchUrlForwarding, ASecondStartForwardsItsUrlsOrABareReopen) {
    // The helper thread writes this flag, and it is read here only after join(), which orders the
    // two accesses.
    bool forwarded = false;
    // The forwarding side blocks; the listener answers on this loop, so send
    // from a helper thread.
    std::thread second([&] { forwarded = forwardToRunningInstance(socket, {"orvane://settings/x?y=1"}); });
    while (delivered.empty()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    second.join();
    turnLoop();
    EXPECT_TRUE(forwarded);
    std::thread reopen([&] { forwarded = forwardToRunningInstance(socket, {}); });
    while (delivered.size() < 2) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    reopen.join();
    // The reopen arrives as a delivery with an empty list, not as no delivery.
    EXPECT_THAT(delivered, ElementsAre(std::vector<std::string>{"orvane://settings/x?y=1"}, std::vector<std::string>{}));
}

TEST_F(LaunchUrlForwarding, MalformedOrOversizedMessagesAreIgnored) {
    sendRaw("hello\n");
    // The text is well formed except for its length: 14 bytes of header line and a final newline
    // put it 15 bytes over the limit, whatever that is.
    sendRaw(QByteArray("orvane-open 1\n") + QByteArray(LaunchMessage::kLongestMessage, 'a') + "\n");
    EXPECT_TRUE(delivered.empty());
    // The listener still serves well-formed messages afterwards.
    sendRaw("orvane-open 1\norvane://settings\n");
    EXPECT_THAT(delivered, ElementsAre(std::vector<std::string>{"orvane://settings"}));
}

// The message is complete, but the sender holds the connection open, so nothing may be delivered,
// neither before the limit nor after it.
TEST_F(LaunchUrlForwarding, ASenderThatNeverClosesIsDroppedAfterTheTimeLimit) {
    QLocalSocket connection;
    connection.connectToServer(QString::fromStdString(socket.string()));
    ASSERT_TRUE(connection.waitForConnected(2000));
    connection.write("orvane-open 1\norvane://settings\n");
    connection.waitForBytesWritten(2000);
    // The listener has to see the connection before the clock moves, or its time limit would not
    // have started. The clock is virtual, so the test does not really wait.
    turnLoop();
    scheduler.advanceBy(LaunchUrlListener::kReadTimeLimit);
    turnLoop();
    EXPECT_TRUE(delivered.empty());
}

// A start with another preferences root is another profile: it starts on its
// own instead of handing its URLs to the running one.
TEST(LaunchSocketPath, IsOnePerPreferencesRootHoweverTheRootIsWritten) {
    namespace fs = std::filesystem;
    const fs::path home = orvane::testing::newTestFolder("socket-roots-");
    const fs::path root = home / "first" / "Library" / "Preferences";
    fs::create_directories(root);
    fs::create_directory_symlink(home / "first", home / "link");
    const fs::path socket = launchSocketPath(root);

    // These are spellings of one folder: a trailing slash, a "." step, a symbolic link and a ".."
    // step. The link needs a look at the disk, since tidying the text alone would not turn "link"
    // into "first".
    for (const fs::path& same : {root, fs::path(root.string() + "/"), home / "first" / "." / "Library" / "Preferences",
                                 home / "link" / "Library" / "Preferences",
                                 home / "first" / "Library" / ".." / "Library" / "Preferences"}) {
        EXPECT_EQ(launchSocketPath(same), socket) << same;
    }
    // This root does not exist on disk, yet it must get a socket path of its own, the same with or
    // without a trailing slash.
    const fs::path notYetMade = home / "second" / "Library" / "Preferences";
    for (const fs::path& other : {notYetMade, home / "first" / "Library", home / "first"}) {
        EXPECT_NE(launchSocketPath(other), socket) << other;
        // Profiles share the socket folder and differ only in the file name.
        EXPECT_EQ(launchSocketPath(other).parent_path(), socket.parent_path()) << other;
    }
    EXPECT_EQ(launchSocketPath(fs::path(notYetMade.string() + "/")), launchSocketPath(notYetMade));
    // What a socket's address holds, with the terminating zero.
    EXPECT_LT(socket.string().size(), sizeof(sockaddr_un::sun_path));
}

TEST(LaunchUrlForwarder, NobodyListeningMeansNotForwarded) {
    QTemporaryDir folder;
    EXPECT_FALSE(forwardToRunningInstance(std::filesystem::path(folder.path().toStdString()) / "none.socket",
                                          {"orvane://settings"}));
}

}  // namespace
}  // namespace orvane::host
