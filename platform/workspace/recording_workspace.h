// A scripted workspace for tests: answers as told and logs every call.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/workspace/workspace.h"

namespace orvane::workspace {

// Main thread only.
class RecordingWorkspace final : public Workspace {
public:
    bool openUrl(std::string_view url) override {
        calls_.push_back("openUrl " + std::string(url));
        return opensUrls_;
    }
    std::optional<std::filesystem::path> applicationLocation(std::string_view bundleIdentifier) override {
        calls_.push_back("applicationLocation " + std::string(bundleIdentifier));
        const auto found = applications_.find(std::string(bundleIdentifier));
        if (found == applications_.end()) return std::nullopt;
        return found->second;
    }
    void launchApplication(const std::filesystem::path& location) override {
        calls_.push_back("launchApplication " + location.string());
    }
    void openApplicationWithoutActivation(const std::filesystem::path& bundle) override {
        calls_.push_back("openApplicationWithoutActivation " + bundle.string());
    }
    void noteFileSystemChanged(const std::filesystem::path& folder) override {
        calls_.push_back("noteFileSystemChanged " + folder.string());
    }
    std::optional<std::string> frontmostApplicationBundleIdentifier() override { return frontmost_; }

    // --- scripting ---
    void setOpensUrls(bool opens) { opensUrls_ = opens; }
    void addApplication(std::string bundleIdentifier, std::filesystem::path location) {
        applications_[std::move(bundleIdentifier)] = std::move(location);
    }
    void setFrontmost(std::optional<std::string> bundleIdentifier) { frontmost_ = std::move(bundleIdentifier); }

    // "openUrl orvane://settings", "applicationLocation com.x", "launchApplication /path"
    const std::vector<std::string>& calls() const { return calls_; }

private:
    bool opensUrls_ = true;
    std::map<std::string, std::filesystem::path> applications_;
    std::optional<std::string> frontmost_;
    std::vector<std::string> calls_;
};

}  // namespace orvane::workspace
