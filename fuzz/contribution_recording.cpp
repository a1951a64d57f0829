// One contribution recorded against given files.
#include "fuzz/contribution_recording.h"

#include "base/json_reader.h"
#include "base/virtual_clock.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/standard_syllables.h"
#include "fuzz/temp_folder.h"

#include <fstream>
#include <iterator>

namespace orvane::fuzz {
namespace {

using engine::ContributionOutbox;

// Counts back from kRecordedDay: January 31 plus 29 days is March 1, as February 2026 has 28. The
// two dates must move together.
constexpr std::string_view kOldestKeptDay = "2026-01-31";  // 29 days before

std::optional<std::string> readText(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// An absent key or a value of another type gives false. The is_string test has to come first,
// because get_ref throws on a type mismatch.
bool hasText(const base::Json& entry, const char* key, std::string_view expected) {
    const base::Json* value = base::presentValue(entry, key);
    return value != nullptr && value->is_string() && value->get_ref<const std::string&>() == expected;
}

}  // namespace

ContributionRecording recordContribution(std::string_view config, std::string_view outboxOfUser1) {
    // Static, so the syllable set is built once per process and not again for each fuzz input.
    static const std::set<std::string> syllables = standardSyllables();
    const TempFolder folder;
    folder.write(ContributionOutbox::configFileName, config);
    const std::filesystem::path outboxFile = folder.write(ContributionOutbox::outboxFileName(1), outboxOfUser1);

    // The clock and the recording share this fixed instant, so a finding replays the same way on
    // whatever day it is run.
    const base::Instant noon = base::Instant::parseIso8601(std::string(kRecordedDay) + "T12:00:00Z").value();
    const base::VirtualClock clock(noon);
    const ContributionOutbox outbox(folder.path(), engine::ContributionPolicy::record, clock);
    const auto outcome = outbox.record(kRecordedPhrase, {"bei", "jing"}, 2, noon, syllables);
    return {outcome, readText(outboxFile)};
}

void requireValidWrittenOutbox(std::string_view text) {
    // With exceptions off, malformed or empty text yields a discarded value, which is not an array
    // and so fails the next check as a finding.
    const base::Json outbox = base::Json::parse(text, nullptr, /*allow_exceptions=*/false);
    requireThat(outbox.is_array() && outbox.size() <= ContributionOutbox::maximumEntries,
                "the written outbox is not an array of at most 2000 entries");
    bool recorded = false;
    for (const base::Json& entry : outbox) {
        requireThat(entry.is_object() && hasText(entry, "source", "constructed_phrase"),
                    "the written outbox holds an entry of another source");
        const base::Json* day = base::presentValue(entry, "day");
        // ISO dates order as plain text, so "2026-01-31" passes and "2026-01-30" fails. Only the
        // lower bound is tested.
        requireThat(day != nullptr && day->is_string() && day->get_ref<const std::string&>() >= kOldestKeptDay,
                    "the written outbox keeps an entry older than 29 days");
        // An entry is the recorded one only when term, reading and day all match; the rest need
        // just the source and age checks above.
        if (!hasText(entry, "term", kRecordedPhrase) || !hasText(entry, "reading", kRecordedReading) ||
            !hasText(entry, "day", kRecordedDay)) {
            continue;
        }
        recorded = true;
        const base::Json* uses = base::presentValue(entry, "uses");
        // The type test guards the reads, and it also refuses a fractional form such as 1.0.
        requireThat(uses != nullptr && uses->is_number_integer() && uses->get<std::int64_t>() >= 1 &&
                        uses->get<std::int64_t>() <= ContributionOutbox::maximumUses,
                    "the recorded phrase does not count 1 to 20 uses");
    }
    // An empty array passes the loop untouched and is caught here.
    requireThat(recorded, "the written outbox lacks the recorded phrase");
}

}  // namespace orvane::fuzz
