// Input sources for tests: scripted answers and a log of every call.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/input_sources/input_sources.h"

namespace orvane::input_sources {

// Starts with no list at all. Scripts: which sources are installed; the
// parent becoming enabled at the N-th list() (the installer catching up) or
// never; the statuses of the next select() calls (then 0); another source
// becoming current right after the next successful selection. enable()
// enables the named source and answers 0 (-50 when it is not installed).
// select() of an installed source answers the scripted status and, on 0,
// makes it current. Main thread only.
class RecordingInputSources final : public InputSources {
public:
    struct Call {
        enum class Kind { list, enable, disable, select, current, registerBundle };
        Kind kind;
        std::string sourceId;  // for enable, disable and select; the bundle for registerBundle
        Status status = kStatusOk;  // the answer of enable and select
        friend bool operator==(const Call&, const Call&) = default;
    };

    std::optional<std::vector<InputSource>> list() override;
    Status enable(const InputSource& source) override;
    Status select(const InputSource& source) override;
    std::optional<InputSource> currentKeyboardSource() override;
    // Disables the named source (-50 when it is not installed).
    Status disable(const InputSource& source) override;
    // Records the bundle and answers 0; it installs nothing.
    Status registerBundle(const std::filesystem::path& bundle) override;

    void install(std::vector<InputSource> sources) { sources_ = std::move(sources); }
    void removeList() { sources_.reset(); }
    // The source `sourceId` turns enabled at the start of the `attempt`-th
    // list() call (1 = the first).
    void enableAtListCall(std::string sourceId, int attempt);
    void scriptSelectStatuses(std::deque<Status> statuses) { selectStatuses_ = std::move(statuses); }
    // After the next successful select(), `source` is current instead.
    void makeCurrentAfterNextSelection(InputSource source) { displacement_ = std::move(source); }
    void setCurrent(std::optional<InputSource> source) { current_ = std::move(source); }

    const std::optional<std::vector<InputSource>>& sources() const { return sources_; }
    const std::vector<Call>& calls() const { return calls_; }
    // The calls in a compact form: "list", "enable ID", "disable ID", "select ID -> -50",
    // "current", "register PATH".
    std::vector<std::string> callLines() const;

private:
    InputSource* find(const std::string& sourceId);

    std::optional<std::vector<InputSource>> sources_;
    std::optional<InputSource> current_;
    std::deque<Status> selectStatuses_;
    std::optional<InputSource> displacement_;
    struct PendingEnable {
        std::string sourceId;
        int attempt;
    };
    std::vector<PendingEnable> pendingEnables_;
    int listCalls_ = 0;
    std::vector<Call> calls_;
};

}  // namespace orvane::input_sources
