// Input sources kept in a preference domain (format in README.md).
#include "platform/input_sources/file_input_sources.h"

#include <algorithm>

namespace orvane::input_sources {
namespace {

constexpr std::string_view kIdKey = "id";
constexpr std::string_view kModeKey = "mode";
constexpr std::string_view kEnableCapableKey = "enable_capable";
constexpr std::string_view kSelectCapableKey = "select_capable";
constexpr std::string_view kEnabledKey = "enabled";

std::optional<std::string> textEntry(const prefs::Dictionary& entry, std::string_view key) {
    const auto found = entry.find(key);
    if (found == entry.end() || found->second.text() == nullptr) return std::nullopt;
    return *found->second.text();
}

std::optional<bool> booleanEntry(const prefs::Dictionary& entry, std::string_view key) {
    const auto found = entry.find(key);
    if (found == entry.end()) return std::nullopt;
    return found->second.boolean();
}

InputSource fromEntry(const prefs::Dictionary& entry) {
    return InputSource{textEntry(entry, kIdKey), textEntry(entry, kModeKey), booleanEntry(entry, kEnableCapableKey),
                       booleanEntry(entry, kSelectCapableKey), booleanEntry(entry, kEnabledKey)};
}

prefs::Dictionary toEntry(const InputSource& source) {
    prefs::Dictionary entry;
    if (source.sourceId) entry.emplace(kIdKey, *source.sourceId);
    if (source.modeId) entry.emplace(kModeKey, *source.modeId);
    if (source.isEnableCapable) entry.emplace(kEnableCapableKey, *source.isEnableCapable);
    if (source.isSelectCapable) entry.emplace(kSelectCapableKey, *source.isSelectCapable);
    if (source.isEnabled) entry.emplace(kEnabledKey, *source.isEnabled);
    return entry;
}

}  // namespace

std::optional<std::vector<InputSource>> FileInputSources::list() {
    const auto stored = store_.value(kDomain, kSourcesKey);
    if (!stored || stored->array() == nullptr) return std::nullopt;
    std::vector<InputSource> sources;
    for (const auto& item : *stored->array()) {
        // An entry that is not a dictionary has no properties at all.
        sources.push_back(item.dictionary() != nullptr ? fromEntry(*item.dictionary()) : InputSource{});
    }
    return sources;
}

bool FileInputSources::install(const std::vector<InputSource>& sources) {
    prefs::Array entries;
    for (const auto& source : sources) entries.emplace_back(toEntry(source));
    if (store_.setValue(kDomain, kSourcesKey, std::move(entries)).wasRefused()) return false;
    return static_cast<bool>(store_.synchronize(kDomain));
}

bool FileInputSources::setCurrent(std::string_view sourceId) {
    if (store_.setValue(kDomain, kCurrentKey, sourceId).wasRefused()) return false;
    return static_cast<bool>(store_.synchronize(kDomain));
}

Status FileInputSources::enable(const InputSource& source) {
    auto sources = list();
    if (!sources || !source.sourceId) return kStatusBadParameter;
    const auto found = std::find_if(sources->begin(), sources->end(),
                                    [&](const InputSource& s) { return s.sourceId == source.sourceId; });
    if (found == sources->end() || !found->enableCapable()) return kStatusBadParameter;
    if (found->enabled()) return kStatusOk;
    found->isEnabled = true;
    return install(*sources) ? kStatusOk : kStatusBadParameter;
}

Status FileInputSources::select(const InputSource& source) {
    const auto sources = list();
    if (!sources || !source.sourceId) return kStatusBadParameter;
    const auto found = std::find_if(sources->begin(), sources->end(),
                                    [&](const InputSource& s) { return s.sourceId == source.sourceId; });
    if (found == sources->end() || !found->enabled() || !found->selectCapable()) return kStatusBadParameter;
    return setCurrent(*source.sourceId) ? kStatusOk : kStatusBadParameter;
}

std::optional<InputSource> FileInputSources::currentKeyboardSource() {
    const auto current = store_.text(kDomain, kCurrentKey);
    if (!current) return std::nullopt;
    if (const auto sources = list()) {
        for (const auto& source : *sources) {
            if (source.sourceId == *current) return source;
        }
    }
    // A current source that is not listed (a keyboard layout) still has its identifier.
    return InputSource{.sourceId = *current};
}

}  // namespace orvane::input_sources
