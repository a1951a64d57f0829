// Xvfb chooses a free display itself (-displayfd) so that tests running at
// once never meet on one.
#include "tests/support/product/virtual_display.h"

#include "tests/support/product/xwd_image.h"

#include <QFile>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <unistd.h>

namespace orvane::testing {
namespace {

constexpr auto kServerStartLimit = std::chrono::seconds(20);
constexpr auto kToolLimit = std::chrono::seconds(20);

std::vector<std::string> serverCommand(QSize size) {
    // -displayfd 1: the number of the display it found free comes on standard
    // output once the server accepts clients. -noreset: it keeps its state
    // when its last client leaves, so each client meets the same server.
    const std::string screen = std::to_string(size.width()) + "x" + std::to_string(size.height()) + "x24";
    return {"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
}

std::string displayNameOf(const RunningProcess& server) {
    const auto line = server.output().waitFor([](std::string_view text) { return !text.empty(); }, kServerStartLimit);
    if (!line || line->text.find_first_not_of("0123456789") != std::string::npos) {
        throw std::runtime_error("Xvfb reported no display; its errors:\n" + server.errors().text());
    }
    return ":" + line->text;
}

// A file name for one capture, in the temporary folder.
std::filesystem::path newCapturePath() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-capture-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) throw std::runtime_error("cannot create a file for a screen capture");
    ::close(fd);
    return pattern;
}

}  // namespace

VirtualDisplay::VirtualDisplay(QSize size)
    : server_({.command = serverCommand(size), .environment = environmentWith({})}), name_(displayNameOf(server_)) {}

QImage VirtualDisplay::capture() const {
    const std::filesystem::path file = newCapturePath();
    const int exitCode = RunningProcess::run(
        {.command = {"/usr/bin/xwd", "-root", "-silent", "-display", name_, "-out", file.string()},
         .environment = environmentWith({})},
        kToolLimit);
    QFile dump(QString::fromStdString(file.string()));
    const bool opened = dump.open(QIODevice::ReadOnly);
    const QByteArray bytes = opened ? dump.readAll() : QByteArray();
    std::filesystem::remove(file);
    if (exitCode != 0 || !opened) throw std::runtime_error("xwd could not capture display " + name_);
    return decodeXwd(bytes);
}

void VirtualDisplay::click(QPoint point) const {
    const int exitCode = RunningProcess::run(
        {.command = {"/usr/bin/xdotool", "mousemove", std::to_string(point.x()), std::to_string(point.y()),
                     "click", "1"},
         .environment = environmentWith({{"DISPLAY", name_}})},
        kToolLimit);
    if (exitCode != 0) throw std::runtime_error("xdotool could not click on display " + name_);
}

}  // namespace orvane::testing
