// Entry point of the suites that need a real X server: starts Xvfb once for
// the whole program (display found through -displayfd), points Qt's xcb
// platform at it, and stops it at the end. Listing tests starts nothing.
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct XServer {
    pid_t pid = -1;
    std::string display;
};

XServer startXvfb() {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        const std::string fd = std::to_string(pipeFds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    std::string number;
    char digit = 0;
    while (::read(pipeFds[0], &digit, 1) == 1 && digit != '\n') number += digit;
    ::close(pipeFds[0]);
    if (pid < 0 || number.empty()) return {};
    return XServer{.pid = pid, .display = ":" + number};
}

bool onlyListing(int argc, char** argv) {
    for (int index = 1; index < argc; ++index) {
        if (std::string_view(argv[index]) == "--gtest_list_tests") return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (onlyListing(argc, argv)) return RUN_ALL_TESTS();
    const XServer server = startXvfb();
    if (server.pid < 0) {
        std::fprintf(stderr, "x11 tests: Xvfb did not start (package xvfb)\n");
        return 1;
    }
    ::setenv("DISPLAY", server.display.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    int result = 1;
    {
        QGuiApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    ::kill(server.pid, SIGTERM);
    ::waitpid(server.pid, nullptr, 0);
    return result;
}
