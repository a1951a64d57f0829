// The scripted input sources.
#include "platform/input_sources/recording_input_sources.h"

namespace orvane::input_sources {

// Every call here answers from state held in memory and appends a line to calls_, which
// callLines() turns into text. enable(), disable() and select() look the source up by identifier
// through find(), whose pointer leads into sources_ itself, so a change made through it shows in
// the next list(). That pointer is good only until the installed sources are replaced or removed.
// With no list, or no matching identifier, find() gives null and those three answer -50.
InputSource* RecordingInputSources::find(const std::string& sourceId) {
    if (!sources_) return nullptr;
    for (auto& source : *sources_) {
        if (source.id() == sourceId) return &source;
    }
    return nullptr;
}

void RecordingInputSources::enableAtListCall(std::string sourceId, int attempt) {
    pendingEnables_.push_back(PendingEnable{std::move(sourceId), attempt});
}

std::optional<std::vector<InputSource>> RecordingInputSources::list() {
    ++listCalls_;
    // The count is raised before this loop, so an attempt of 1 matches the first call. An entry
    // stays stored but fires once, because the count only grows; if its source is not installed at
    // that call, the enabling is lost.
    for (const auto& pending : pendingEnables_) {
        if (pending.attempt != listCalls_) continue;
        if (InputSource* source = find(pending.sourceId)) source->isEnabled = true;
    }
    calls_.push_back(Call{Call::Kind::list, {}, kStatusOk});
    return sources_;
}

Status RecordingInputSources::enable(const InputSource& source) {
    InputSource* found = find(source.id());
    const Status status = found != nullptr ? kStatusOk : kStatusBadParameter;
    if (found != nullptr) found->isEnabled = true;
    calls_.push_back(Call{Call::Kind::enable, source.id(), status});
    return status;
}

Status RecordingInputSources::select(const InputSource& source) {
    InputSource* found = find(source.id());
    Status status = kStatusBadParameter;
    if (found != nullptr) {
        status = kStatusOk;
        // A scripted status is used up only by an installed source. With {-50, 0} scripted, an
        // unknown identifier leaves both in place, the next installed one gets -50, and the one
        // after that 0.
        if (!selectStatuses_.empty()) {
            status = selectStatuses_.front();
            selectStatuses_.pop_front();
        }
    }
    if (status == kStatusOk) {
        // This is a copy, so enabling or disabling the source later does not alter current_. A
        // non-zero status skips this block and leaves the current source as it was.
        current_ = *found;
        if (displacement_) {
            current_ = std::move(displacement_);
            // A moved-from optional still holds a value, so without the reset the next successful
            // selection would be displaced too.
            displacement_.reset();
        }
    }
    calls_.push_back(Call{Call::Kind::select, source.id(), status});
    return status;
}

Status RecordingInputSources::disable(const InputSource& source) {
    InputSource* found = find(source.id());
    const Status status = found != nullptr ? kStatusOk : kStatusBadParameter;
    if (found != nullptr) found->isEnabled = false;
    calls_.push_back(Call{Call::Kind::disable, source.id(), status});
    return status;
}

Status RecordingInputSources::registerBundle(const std::filesystem::path& bundle) {
    calls_.push_back(Call{Call::Kind::registerBundle, bundle.string(), kStatusOk});
    return kStatusOk;
}

std::optional<InputSource> RecordingInputSources::currentKeyboardSource() {
    calls_.push_back(Call{Call::Kind::current, {}, kStatusOk});
    return current_;
}

std::vector<std::string> RecordingInputSources::callLines() const {
    std::vector<std::string> lines;
    for (const auto& call : calls_) {
        switch (call.kind) {
            case Call::Kind::list: lines.emplace_back("list"); break;
            case Call::Kind::enable: lines.push_back("enable " + call.sourceId); break;
            case Call::Kind::select:
                // Only selections carry their status in the text; a refused enable or disable
                // reads the same as a successful one here, and its status has to be taken from
                // calls().
                lines.push_back("select " + call.sourceId + " -> " + std::to_string(call.status));
                break;
            case Call::Kind::disable: lines.push_back("disable " + call.sourceId); break;
            case Call::Kind::current: lines.emplace_back("current"); break;
            case Call::Kind::registerBundle: lines.push_back("register " + call.sourceId); break;
        }
    }
    return lines;
}

}  // namespace orvane::input_sources
