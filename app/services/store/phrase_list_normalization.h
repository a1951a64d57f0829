// The rules every custom-phrase list exchanged with the service passes
// through, in both directions.
#pragma once

#include "app/custom_phrase_entry.h"
#include "base/json_reader.h"

#include <cstddef>
#include <vector>

namespace orvane::app {

inline constexpr std::size_t kMaxCustomPhrases = 30;
inline constexpr std::size_t kMaxPhraseCodeLetters = 20;

// In order: text trimmed; code lower-cased, reduced to a-z and cut to 20
// letters; entries with an empty text or a text already taken skipped; at
// most 30 kept.
std::vector<CustomPhraseEntry> normalizePhraseEntries(const std::vector<CustomPhraseEntry>& entries);

// The same for a JSON list, each element read by CustomPhraseEntry::fromJson.
std::vector<CustomPhraseEntry> normalizePhraseEntries(const base::Json& list);

}  // namespace orvane::app
