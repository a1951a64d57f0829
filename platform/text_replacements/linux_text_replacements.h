// Text replacements and file saving on a Linux desktop.
#pragma once

#include "platform/text_replacements/text_replacements.h"

namespace orvane::text_replacements {

// Linux keeps no system-wide replacement list: the list is empty and the
// notices reach no one.
class LinuxTextReplacements final : public TextReplacements {
public:
    ReplacementTable userReplacements() override { return {}; }
    void postChangeNotification() override {}
    void updatePanels() override {}
};

// The panel is the toolkit's file dialog (it needs a QApplication); the
// reveal asks the desktop's file manager over the session bus
// (org.freedesktop.FileManager1 ShowItems) and does nothing without one.
class LinuxFileSaving final : public FileSaving {
public:
    std::optional<std::filesystem::path> runSavePanel(const SavePanelRequest& request) override;
    void revealInFileManager(const std::filesystem::path& file) override;
};

}  // namespace orvane::text_replacements
