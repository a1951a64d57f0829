// Reading the machine's description from the firmware tables and Qt.
#include "platform/system_info/linux_system_info.h"

#include "platform/bundle_info/bundle_info.h"
#include "platform/bundle_info/bundle_layout.h"

#include <QString>
#include <QSysInfo>

#include <charconv>
#include <cstdlib>
#include <fstream>

namespace orvane::system_info {
namespace {

// Describes the machine from a firmware file, Qt, one environment variable and the program's
// Info.plist. The constructor settles the bundle identity and the version override once; the other
// answers are worked out again on each call. Unreadable or malformed sources give empty strings or
// a 0.0.0 version instead of an error.
constexpr std::size_t kLongestProductName = 256;

std::string trimmedLine(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Blank text has to leave here: substr would throw with npos as its start.
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// "26" → {26, 0, 0}: zero to three numbers, each 0..999, joined by dots.
std::optional<int> numberAt(std::string_view& rest) {
    int number = 0;
    // from_chars stops at the first non-digit and reports overflow as an error. "26.1" gives 26
    // and leaves ".1" in rest.
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    if (error != std::errc() || number < 0 || number > 999) return std::nullopt;
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    return number;
}

// An explicit path wins over this process's own bundle. No bundle, a failed read or a missing key
// leaves the fields empty.
BundleIdentity readBundleIdentity(const std::optional<std::filesystem::path>& infoPlist) {
    std::optional<std::filesystem::path> path = infoPlist;
    if (!path) {
        const auto layout = bundle_info::BundleLayout::ofThisProcess();
        if (!layout) return {};
        path = layout->infoPlist();
    }
    const auto read = bundle_info::readBundleInfo(*path);
    const auto* info = std::get_if<bundle_info::BundleInfo>(&read);
    if (info == nullptr) return {};
    return {.identifier = info->bundleIdentifier().value_or(""),
            .shortVersion = info->shortVersion().value_or(""),
            .buildVersion = info->buildVersion().value_or("")};
}

}  // namespace

std::optional<SystemVersion> parseSystemVersion(std::string_view text) {
    SystemVersion version;
    int* parts[] = {&version.major, &version.minor, &version.patch};
    for (std::size_t index = 0; index < 3; ++index) {
        // Checked before numberAt because from_chars takes a minus sign, so "-0" would pass the
        // range test. It also rejects "26.", whose text is empty on the second pass.
        if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
        const auto number = numberAt(text);
        if (!number) return std::nullopt;
        *parts[index] = *number;
        if (text.empty()) return version;
        if (text.front() != '.' || index == 2) return std::nullopt;
        text.remove_prefix(1);
    }
    return std::nullopt;
}

LinuxSystemInfo::LinuxSystemInfo() : LinuxSystemInfo(Sources{}) {}

// bundle_ is built from sources_, not from the moved-from parameter, so sources_ must stay
// declared before bundle_. An override passed in wins over the environment.
LinuxSystemInfo::LinuxSystemInfo(Sources sources)
    : sources_(std::move(sources)), bundle_(readBundleIdentity(sources_.infoPlist)) {
    if (!sources_.versionOverride) {
        if (const char* value = std::getenv("ORVANE_SYSTEM_VERSION")) sources_.versionOverride = value;
    }
}

std::string LinuxSystemInfo::hardwareModel() const {
    std::ifstream file(sources_.productNameFile, std::ios::binary);
    if (!file) return {};
    std::string text(kLongestProductName, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Cut to the bytes really read; a short file would otherwise keep its zero padding.
    text.resize(static_cast<std::size_t>(file.gcount()));
    return trimmedLine(text.substr(0, text.find('\0')));
}

std::string LinuxSystemInfo::hostName() const { return QSysInfo::machineHostName().toStdString(); }

std::string LinuxSystemInfo::osVersionText() const {
    return (QSysInfo::prettyProductName() + QStringLiteral(" (kernel ") + QSysInfo::kernelVersion() +
            QStringLiteral(")"))
        .toStdString();
}

SystemVersion LinuxSystemInfo::version() const {
    // An override that does not parse is passed over and the kernel version is used.
    if (sources_.versionOverride) {
        if (const auto parsed = parseSystemVersion(*sources_.versionOverride)) return *parsed;
    }
    const std::string kernel = QSysInfo::kernelVersion().toStdString();
    // "6.8.0-45-generic" is cut at index 5 to "6.8.0". With no such character, npos keeps the
    // whole string.
    const auto dash = kernel.find_first_not_of("0123456789.");
    return parseSystemVersion(std::string_view(kernel).substr(0, dash)).value_or(SystemVersion{});
}

}  // namespace orvane::system_info
