// Recording contributions in the outbox.
#include "macos/DizadUzazar/engine/exchange/contribution_outbox.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <variant>

#include <fcntl.h>

#include "base/atomic_file.h"
#include "base/file_descriptor.h"
#include "base/json_reader.h"
#include "base/outside_json.h"
#include "base/shared_lexicon_folder.h"
#include "macos/DizadUzazar/engine/model/unicode_scalars.h"
#include "macos/DizadUzazar/engine/text/grapheme_split.h"
#include "macos/DizadUzazar/engine/text/joined_reading.h"

namespace orvane::engine {
namespace {

using base::Json;

// Records phrases in a per-user JSON file inside the shared folder, provided the configuration
// there permits it. record() drives everything: policy, phrase, contributor and consent time are
// checked before the outbox is read, then old entries are pruned, the phrase is merged or
// appended, and the whole file is replaced. Nothing is cached between calls, so a changed
// configuration takes effect on the next one.
struct Contributor {
    std::int64_t userId;
    double configuredMs;
};

// Both ranges are inclusive; one scalar outside them, such as a Latin letter or a digit,
// disqualifies the whole phrase.
bool isChineseCharacter(char32_t scalar) {
    return (scalar >= 0x3400 && scalar <= 0x9FFF) || (scalar >= 0x20000 && scalar <= 0x3134F);
}

// Expects one syllable per character, counted in graphemes: two characters with three syllables
// are refused, as is anything outside 2 to 16.
bool isContributablePhrase(std::string_view phrase, const std::vector<std::string>& reading,
                           const std::set<std::string>& standardSyllables) {
    const std::size_t characters = splitGraphemes(phrase).size();
    if (characters < 2 || characters > 16 || characters != reading.size()) return false;
    // Without a syllable table no reading can be checked, so no phrase qualifies.
    if (standardSyllables.empty()) return false;
    for (const auto& syllable : reading) {
        if (!standardSyllables.contains(syllable)) return false;
    }
    for (const char32_t scalar : decodeScalars(phrase)) {
        if (!isChineseCharacter(scalar)) return false;
    }
    return true;
}

// Missing and unreadable stay apart because record() starts a new list for the first but gives up
// on the second.
enum class FileRead { read, missing, unreadable };

struct FileText {
    FileRead status;
    std::string text;
};

FileText readFile(const std::filesystem::path& path) {
    const base::FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // errno has to be read here, before another call can change it.
    if (!fd.valid()) return {errno == ENOENT ? FileRead::missing : FileRead::unreadable, {}};
    auto text = base::readToEnd(fd.get());
    // A failure also answers EISDIR: a folder in the file's place.
    if (!std::holds_alternative<std::string>(text)) return {FileRead::unreadable, {}};
    return {FileRead::read, std::get<std::string>(std::move(text))};
}

// Any doubt about the configuration, from a missing file to a wrong type, gives no contributor,
// which record() reports as notContributing.
std::optional<Contributor> contributorFrom(const std::filesystem::path& configPath) {
    const FileText config = readFile(configPath);
    if (config.status != FileRead::read) return std::nullopt;
    const Json document = base::parseOutsideJsonOrDiscarded(config.text);
    if (!document.is_object()) return std::nullopt;

    const auto enabled = document.find("enabled");
    // Only the JSON value true counts as consent; 1 or a text does not.
    if (enabled == document.end() || !enabled->is_boolean() || !enabled->get<bool>()) return std::nullopt;
    // Only a JSON integer: a real or a text could carry something other than
    // digits into the outbox's file name.
    const auto user = document.find("user_id");
    if (user == document.end() || !user->is_number_integer()) return std::nullopt;
    // Tested before the conversion, because 9223372036854775808 and above do not fit a signed
    // 64-bit integer.
    if (user->is_number_unsigned() && user->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
        return std::nullopt;
    }
    const std::int64_t userId = user->get<std::int64_t>();
    if (userId < 1) return std::nullopt;

    const auto configured = document.find("configured_ms");
    // A missing or non-numeric time becomes 0, which lets through any phrase recorded since the
    // epoch.
    const double configuredMs = configured != document.end() && configured->is_number() ? configured->get<double>() : 0;
    return Contributor{userId, configuredMs};
}

// One element of another type rejects the whole array; an empty array passes.
bool isArrayOfObjects(const Json& value) {
    if (!value.is_array()) return false;
    for (const Json& item : value) {
        if (!item.is_object()) return false;
    }
    return true;
}

// The type test comes first because get_ref throws on a value that is not a string. Absent members
// simply compare as unequal.
bool textMemberEquals(const Json& object, const char* key, std::string_view expected) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() && found->get_ref<const std::string&>() == expected;
}

// An entry's count after one more use. The stored count may be any JSON
// integer (the file can be edited); it comes back into 1 ... maximumUses
// instead of overflowing. A count that is no integer counts as none.
std::int64_t usesAfterOneMore(const Json& entry) {
    const Json* previous = base::presentValue(entry, "uses");
    if (previous == nullptr || !base::isJsonInteger(*previous)) return 1;
    // lenientInteger saturates an integer past the int64 range.
    return std::clamp<std::int64_t>(base::lenientInteger(*previous), 0, ContributionOutbox::maximumUses - 1) + 1;
}

// Keeps entries of our source whose day is on or after the cut-off day.
Json keptEntries(const Json& entries, const std::string& cutoffDay) {
    Json kept = Json::array();
    for (const Json& entry : entries) {
        const auto day = entry.find("day");
        // Days are zero-padded year-month-day text, so comparing strings compares dates. Entries
        // without a text day are dropped too.
        if (day == entry.end() || !day->is_string() || day->get_ref<const std::string&>() < cutoffDay) continue;
        if (!textMemberEquals(entry, "source", "constructed_phrase")) continue;
        // Copies the entry whole, so members this code does not know survive the rewrite.
        kept.push_back(entry);
    }
    return kept;
}

}  // namespace

std::string utcDay(base::Instant instant) {
    using namespace std::chrono;
    // floor rounds towards the past, so one microsecond before the epoch belongs to the previous
    // day, where truncation would give the epoch's own day.
    const sys_days day = floor<days>(sys_time<microseconds>(microseconds(instant.microsecondsSinceEpoch())));
    const year_month_day date(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::string ContributionOutbox::outboxFileName(std::int64_t userId) { return base::lexiconOutboxFileName(userId); }

ContributionOutbox::ContributionOutbox(std::optional<std::filesystem::path> directory, ContributionPolicy policy,
                                       const base::Clock& clock)
    : directory_(std::move(directory)), policy_(policy), clock_(clock) {}

ContributionOutbox::Outcome ContributionOutbox::record(std::string_view phrase,
                                                       const std::vector<std::string>& reading, int selectionCount,
                                                       base::Instant recordedAt,
                                                       const std::set<std::string>& standardSyllables) const {
    if (policy_ == ContributionPolicy::suppressed || !directory_) return Outcome::suppressed;
    if (!isContributablePhrase(phrase, reading, standardSyllables)) return Outcome::invalidPhrase;
    const auto contributor = contributorFrom(*directory_ / configFileName);
    if (!contributor) return Outcome::notContributing;
    // Microseconds become milliseconds here: 2,500,000 is 2500, which passes a configured time of
    // 2500 but not 2501.
    if (static_cast<double>(recordedAt.microsecondsSinceEpoch()) / 1000.0 < contributor->configuredMs) {
        return Outcome::beforeConsent;
    }

    const std::string day = utcDay(recordedAt);
    // The cut-off follows the current clock, while the entry's day follows the moment the phrase
    // was recorded.
    const std::string cutoffDay = utcDay(clock_.now() - std::chrono::seconds(keptSeconds));
    const std::filesystem::path outboxPath = *directory_ / outboxFileName(contributor->userId);

    const FileText outbox = readFile(outboxPath);
    // The file may still hold entries, so it is left alone rather than replaced by a new list.
    if (outbox.status == FileRead::unreadable) return Outcome::outboxUnreadable;
    Json stored = outbox.status == FileRead::read ? base::parseOutsideJsonOrDiscarded(outbox.text)
                                                  : Json::array();
    // Content that does not parse or has another shape is discarded, and the next successful write
    // replaces it.
    if (!isArrayOfObjects(stored)) stored = Json::array();

    // Pruning first keeps expired entries from counting towards the limits below.
    Json entries = keptEntries(stored, cutoffDay);
    const std::string readingKey = joinedReading(reading);
    Outcome outcome = Outcome::appended;
    // The day is part of the match, so the same phrase gets a separate entry on another day, as
    // does the same text with another reading.
    auto same = std::find_if(entries.begin(), entries.end(), [&](const Json& entry) {
        return textMemberEquals(entry, "term", phrase) && textMemberEquals(entry, "reading", readingKey) &&
               textMemberEquals(entry, "day", day);
    });
    if (same != entries.end()) {
        (*same)["uses"] = usesAfterOneMore(*same);
        outcome = Outcome::usesRaised;
    } else {
        const auto sameDay = std::count_if(entries.begin(), entries.end(),
                                           [&](const Json& entry) { return textMemberEquals(entry, "day", day); });
        // A full day turns away new phrases only; those already listed can still have their uses
        // raised above. Returning here also leaves the pruned list unsaved.
        if (static_cast<std::size_t>(sameDay) >= maximumEntriesPerDay) return Outcome::dayFull;
        entries.push_back(Json{{"term", phrase},
                               {"reading", readingKey},
                               {"day", day},
                               {"uses", 1},
                               {"corrections", 0},
                               {"source", "constructed_phrase"},
                               {"selection_count", selectionCount}});
    }
    // New entries go to the end, so the surplus comes off the front: three over the limit removes
    // the first three.
    if (entries.size() > maximumEntries) entries.erase(entries.begin(), entries.end() - maximumEntries);

    std::string text;
    try {
        text = entries.dump();
    } catch (const Json::type_error&) {  // text kept from the old file that is not UTF-8
        return Outcome::writeFailed;
    }
    // A true result signals an error. Mode 0600 lets only the owner read and write the file.
    if (base::writeFileAtomically(outboxPath, text, {.mode = 0600})) return Outcome::writeFailed;
    return outcome;
}

}  // namespace orvane::engine
