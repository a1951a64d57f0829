// Desktop entries and URL handlers.
#include "platform/workspace/linux_workspace.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <QDesktopServices>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace orvane::workspace {
namespace {

namespace fs = std::filesystem;

// The order is the precedence that applicationLocation() follows: the user's folder comes before
// the shared ones. The environment is read again at each call.
std::vector<fs::path> applicationFolders() {
    std::vector<fs::path> folders;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // Set but empty counts as unset, so HOME is tried next; with neither, the list has no user
    // folder.
    if (dataHome != nullptr && *dataHome != '\0') {
        folders.emplace_back(fs::path(dataHome) / "applications");
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        folders.emplace_back(fs::path(home) / ".local/share/applications");
    }
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::string dirs = dataDirs != nullptr && *dataDirs != '\0' ? dataDirs : "/usr/local/share:/usr/share";
    std::stringstream stream(dirs);
    for (std::string dir; std::getline(stream, dir, ':');) {
        // "/a::/b" gives /a/applications and /b/applications; the empty part would otherwise
        // become the relative path "applications".
        if (!dir.empty()) folders.emplace_back(fs::path(dir) / "applications");
    }
    return folders;
}

// The value of "Exec=" in the [Desktop Entry] group.
std::optional<std::string> execLine(std::string_view entryText) {
    std::istringstream lines{std::string(entryText)};
    bool inEntryGroup = false;
    for (std::string line; std::getline(lines, line);) {
        // Without this a file with CRLF line ends would not match the group header below.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with('[')) {
            // Any other header ends the group, so an Exec line under "[Desktop Action new]" is not
            // taken.
            inEntryGroup = line == "[Desktop Entry]";
            continue;
        }
        if (inEntryGroup && line.starts_with("Exec=")) return line.substr(5);
    }
    return std::nullopt;
}

}  // namespace

bool isPlainBundleIdentifier(std::string_view bundleIdentifier) {
    // The name becomes one path component: a slash could lead out of the applications folder, and
    // a null character could cut the path short.
    return !bundleIdentifier.empty() && bundleIdentifier != "." && bundleIdentifier != ".." &&
           bundleIdentifier.find('/') == std::string_view::npos && bundleIdentifier.find('\0') == std::string_view::npos;
}

// Walks the line once with two flags. The line app "two words" %U 50%% becomes app, two words and
// 50%: the quotes keep the blank, %U leaves an empty word that is erased at the end, and %% adds
// one percent sign.
std::optional<std::vector<std::string>> desktopEntryCommand(std::string_view entryText) {
    const std::optional<std::string> exec = execLine(entryText);
    if (!exec) return std::nullopt;
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    const std::string& text = *exec;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                // Closing the quote does not end the word: a"b c"d is the single word ab cd.
                quoted = false;
            } else if (c == '\\' && i + 1 < text.size() && std::string_view("\"`$\\").find(text[i + 1]) != std::string_view::npos) {
                word += text[++i];
            } else {
                word += c;
            }
            continue;
        }
        if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(std::exchange(word, {}));
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '"') {
            quoted = true;
        } else if (c == '%' && i + 1 < text.size()) {
            // Field codes stand for files or URLs this launch does not pass.
            if (text[++i] == '%') word += '%';
        } else {
            word += c;
        }
    }
    if (quoted) return std::nullopt;
    // The last word may have no blank after it to push it.
    if (inWord) words.push_back(word);
    // A word that was only a field code is gone.
    std::erase_if(words, [](const std::string& w) { return w.empty(); });
    if (words.empty()) return std::nullopt;
    return words;
}

bool isSystemSettingsUrl(std::string_view url) {
    static constexpr std::string_view kScheme = "x-apple.systempreferences:";
    if (url.size() < kScheme.size()) return false;
    for (std::size_t index = 0; index < kScheme.size(); ++index) {
        // Ignores the case of the scheme; the cast is needed because std::tolower is undefined for
        // most negative char values.
        if (std::tolower(static_cast<unsigned char>(url[index])) != kScheme[index]) return false;
    }
    return true;
}

bool LinuxWorkspace::openUrl(std::string_view url) {
    if (isSystemSettingsUrl(url)) return false;
    // The size is passed because a string_view need not end in a null character. StrictMode
    // rejects malformed text instead of repairing it.
    const QUrl parsed(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())), QUrl::StrictMode);
    // "example.org/page" parses as a relative URL, so the scheme check refuses it.
    if (!parsed.isValid() || parsed.scheme().isEmpty()) return false;
    return QDesktopServices::openUrl(parsed);
}

std::optional<fs::path> LinuxWorkspace::applicationLocation(std::string_view bundleIdentifier) {
    if (!isPlainBundleIdentifier(bundleIdentifier)) return std::nullopt;
    const std::string fileName = std::string(bundleIdentifier) + ".desktop";
    for (const fs::path& folder : applicationFolders()) {
        // With an error_code a missing or unreadable folder counts as no match rather than
        // throwing, and the search goes on.
        std::error_code error;
        const fs::path candidate = folder / fileName;
        if (fs::is_regular_file(candidate, error)) return candidate;
    }
    return std::nullopt;
}

void LinuxWorkspace::launchApplication(const fs::path& location) {
    std::ifstream file(location);
    if (!file) return;
    std::stringstream text;
    text << file.rdbuf();
    const std::optional<std::vector<std::string>> command = desktopEntryCommand(text.str());
    if (!command) return;
    QStringList arguments;
    // Starts at 1, since word 0 is the program; desktopEntryCommand() never returns an empty list,
    // so front() exists.
    for (std::size_t i = 1; i < command->size(); ++i) arguments << QString::fromStdString((*command)[i]);
    (void)QProcess::startDetached(QString::fromStdString(command->front()), arguments);
}

void LinuxWorkspace::activateIgnoringOtherApps() {
    // Calling an empty std::function would throw std::bad_function_call.
    if (activate_) activate_();
}

}  // namespace orvane::workspace
