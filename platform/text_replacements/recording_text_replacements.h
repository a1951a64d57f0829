// Scripted text replacements and file saving for tests: answer as told, log every call.
#pragma once

#include "platform/text_replacements/text_replacements.h"

#include <vector>

namespace orvane::text_replacements {

// Main thread only.
class RecordingTextReplacements final : public TextReplacements {
public:
    ReplacementTable userReplacements() override { return replacements; }
    void postChangeNotification() override { calls.emplace_back("postChangeNotification"); }
    void updatePanels() override { calls.emplace_back("updatePanels"); }

    ReplacementTable replacements;  // what the spell checker holds
    std::vector<std::string> calls;  // "postChangeNotification", "updatePanels", in order
};

class RecordingFileSaving final : public FileSaving {
public:
    std::optional<std::filesystem::path> runSavePanel(const SavePanelRequest& request) override {
        panels.push_back(request);
        return panelAnswer;
    }
    void revealInFileManager(const std::filesystem::path& file) override { revealed.push_back(file); }

    std::optional<std::filesystem::path> panelAnswer;  // nothing: the user cancels
    std::vector<SavePanelRequest> panels;
    std::vector<std::filesystem::path> revealed;
};

}  // namespace orvane::text_replacements
