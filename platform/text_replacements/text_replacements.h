// The system's own text replacements (a shortcut typed anywhere becomes a
// phrase), and the two desktop services an export of one needs: a modal save
// panel and showing the saved file in the file manager.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace orvane::text_replacements {

// Shortcut to phrase; each shortcut once.
using ReplacementTable = std::map<std::string, std::string>;

// Threads: main thread only.
class TextReplacements {
public:
    virtual ~TextReplacements() = default;

    // The spell checker's user replacements.
    virtual ReplacementTable userReplacements() = 0;
    // Tells every running application that the replacement list changed.
    virtual void postChangeNotification() = 0;
    // Brings the spell checker's open panels up to date.
    virtual void updatePanels() = 0;
};

// What a save panel shows.
struct SavePanelRequest {
    std::string title;
    std::string message;
    std::string proposedName;
};

// Threads: main thread only.
class FileSaving {
public:
    virtual ~FileSaving() = default;

    // Runs the panel modally; the chosen location, or nothing when cancelled.
    virtual std::optional<std::filesystem::path> runSavePanel(const SavePanelRequest& request) = 0;
    // Shows the file selected in the file manager; nothing is reported.
    virtual void revealInFileManager(const std::filesystem::path& file) = 0;
};

}  // namespace orvane::text_replacements
