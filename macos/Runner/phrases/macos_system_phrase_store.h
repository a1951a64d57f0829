// The system's text replacements offered as phrases, and one phrase offered
// back to the system.
#pragma once

#include "macos/Runner/host_components.h"
#include "platform/prefs/preference_store.h"
#include "platform/text_replacements/text_replacements.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::host {

// Three sources, never merged: the system's replacement database when it can
// be read; without a database file the global replacement list; without that
// list the spell checker's own table. A phrase goes to the global list, or,
// where the database exists (the system keeps its list there and we never
// write it), into an exported file the user drags into the system's list.
//
// Threads: main thread only. Holds no state between calls.
class MacosSystemPhraseStore final : public SystemPhraseStore {
public:
    // The global list lives in this domain, shared by every application.
    static constexpr std::string_view kGlobalDomain = ".GlobalPreferences";
    static constexpr std::string_view kPreferenceKey = "NSUserDictionaryReplacementItems";
    static constexpr std::size_t kSnapshotLimit = 100;

    struct Services {
        prefs::PreferenceStore& preferences;
        text_replacements::TextReplacements& replacements;
        text_replacements::FileSaving& fileSaving;
    };

    // `database` is the system's replacement database; nothing when there is
    // no home folder to hold one.
    MacosSystemPhraseStore(Services services, std::optional<std::filesystem::path> database);

    // $HOME/Library/KeyboardServices/TextReplacements.db.
    static std::optional<std::filesystem::path> defaultDatabaseLocation();

    channels::ValueMap snapshot() override;
    channels::ValueMap add(const channels::ValueMap& arguments) override;

private:
    channels::ValueMap exportForSystemImport(const std::string& text, const std::string& code);
    bool databaseFileExists() const;
    std::optional<text_replacements::ReplacementTable> readDatabase() const;
    std::optional<prefs::Array> allPreferenceItems();
    text_replacements::ReplacementTable currentReplacements(const std::optional<prefs::Array>& preferenceItems);
    bool writePreferenceItems(prefs::Array items);

    Services services_;
    std::optional<std::filesystem::path> database_;
};

}  // namespace orvane::host
