// A workspace for tests: records every call, answers from a script.
#pragma once

#include "platform/workspace/workspace.h"

#include <map>
#include <string>
#include <vector>

namespace orvane::workspace {

class RecordingWorkspace final : public Workspace {
public:
    // Later openings of exactly `url` answer `opens`; unscripted URLs answer
    // the default (false: nothing opens).
    void script(const std::string& url, bool opens) { answers_[url] = opens; }
    void setDefaultAnswer(bool opens) { defaultAnswer_ = opens; }

    bool openUrl(const std::string& url) override {
        opened_.push_back(url);
        const auto found = answers_.find(url);
        return found != answers_.end() ? found->second : defaultAnswer_;
    }
    void activateIgnoringOtherApps() override { ++activations_; }

    // Every URL asked for, in order, whatever the answer.
    const std::vector<std::string>& openedUrls() const { return opened_; }
    int activationCount() const { return activations_; }

private:
    std::map<std::string, bool> answers_;
    bool defaultAnswer_ = false;
    std::vector<std::string> opened_;
    int activations_ = 0;
};

}  // namespace orvane::workspace
