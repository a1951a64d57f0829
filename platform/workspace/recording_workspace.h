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
        opened_.emplace_back(url);
        const auto found = answers_.find(std::string(url));
        return found != answers_.end() ? found->second : defaultAnswer_;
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
    std::optional<std::string> frontmostApplicationBundleIdentifier() override { return frontmost_; }
    void activateIgnoringOtherApps() override { ++activations_; }

    // --- scripting ---
    // Later openings of exactly `url` answer `opens`; others answer the
    // default (false: nothing opens).
    void script(const std::string& url, bool opens) { answers_[url] = opens; }
    void setDefaultAnswer(bool opens) { defaultAnswer_ = opens; }
    void addApplication(std::string bundleIdentifier, std::filesystem::path location) {
        applications_[std::move(bundleIdentifier)] = std::move(location);
    }
    void setFrontmost(std::optional<std::string> bundleIdentifier) { frontmost_ = std::move(bundleIdentifier); }

    // "openUrl orvane://settings", "applicationLocation com.x", "launchApplication /path"
    const std::vector<std::string>& calls() const { return calls_; }
    // Every URL asked for, in order, whatever the answer.
    const std::vector<std::string>& openedUrls() const { return opened_; }
    int activationCount() const { return activations_; }

private:
    std::map<std::string, bool> answers_;
    bool defaultAnswer_ = false;
    std::map<std::string, std::filesystem::path> applications_;
    std::optional<std::string> frontmost_;
    std::vector<std::string> calls_;
    std::vector<std::string> opened_;
    int activations_ = 0;
};

}  // namespace orvane::workspace
