// The list rules of custom phrases, and the built-in dictation profiles.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/custom_phrase_entry.h"
#include "app/dictation_profile.h"

namespace orvane::app {

inline constexpr std::size_t kCustomPhraseCap = 30;
inline constexpr std::size_t kPhraseCodeMaxLetters = 20;
inline constexpr std::size_t kDictionaryCap = 80;

// Texts trimmed, codes reduced to a-z (lower-cased first) and cut to 20
// letters; empty texts dropped; a repeated text keeps its first entry; at
// most 30 entries.
std::vector<CustomPhraseEntry> normalizeCustomPhraseEntries(const std::vector<CustomPhraseEntry>& entries);

// The same for bare texts.
std::vector<std::string> normalizeCustomPhrases(const std::vector<std::string>& texts);

// `code` lower-cased with everything but a-z removed, at most 20 letters.
std::string normalizePhraseCode(std::string_view code);

// The entries whose trimmed text is not one of the 16 default phrases older
// builds put into every list.
std::vector<CustomPhraseEntry> removeLegacyDefaultPhraseEntries(const std::vector<CustomPhraseEntry>& entries);

// Text -> code of a stored phrase list (both trimmed, both non-empty; a later
// element wins). Anything unreadable gives an empty map.
std::map<std::string, std::string> customPhraseCodes(const std::optional<std::string>& text);

// The stored JSON text of a phrase list.
std::string encodeCustomPhraseEntries(const std::vector<CustomPhraseEntry>& entries);

// "general", "email", "chat" and "notes".
std::vector<DictationProfile> builtInDictationProfiles();

}  // namespace orvane::app
