// Input sources on Linux: one preference domain shared by every program.
#pragma once

#include <string_view>

#include "platform/input_sources/input_sources.h"
#include "platform/prefs/preference_store.h"

namespace orvane::input_sources {

// The state lives in the preference domain kDomain (format in README.md):
// "sources" lists the installed sources, "current" names the current
// keyboard source. Each change is synchronised at once, so another program
// using the same preference folder sees it.
// enable: the named source becomes enabled when it is installed and
// enable-capable, else -50. select: the named source becomes current when it
// is installed, enabled and select-capable, else -50.
class FileInputSources final : public InputSources {
public:
    static constexpr std::string_view kDomain = "com.plaxon.text-input-sources";
    static constexpr std::string_view kSourcesKey = "sources";
    static constexpr std::string_view kCurrentKey = "current";

    explicit FileInputSources(prefs::PreferenceStore& store) : store_(store) {}

    std::optional<std::vector<InputSource>> list() override;
    Status enable(const InputSource& source) override;
    Status select(const InputSource& source) override;
    std::optional<InputSource> currentKeyboardSource() override;

    // Replaces the installed sources (what an installer registers) and
    // synchronises; the current source is kept.
    [[nodiscard]] bool install(const std::vector<InputSource>& sources);
    // Makes `sourceId` current without the select checks (another program's
    // choice, the keyboard layout at login) and synchronises.
    [[nodiscard]] bool setCurrent(std::string_view sourceId);

private:
    prefs::PreferenceStore& store_;
};

}  // namespace orvane::input_sources
