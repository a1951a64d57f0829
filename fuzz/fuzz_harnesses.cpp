// The list of harnesses.
#include "fuzz/fuzz_harnesses.h"

#include <array>

namespace orvane::fuzz {

// The returned span owns nothing; it views an array that lives as long as the program, so callers
// may keep it.
std::span<const FuzzHarness> fuzzHarnesses() {
    // Static storage is what keeps the span valid after the return. The array's size is deduced
    // from the rows, which stand in alphabetical order. A new harness needs a row here besides its
    // declaration in the header, or callers walking this list will not see it.
    static constexpr std::array kHarnesses = {
        FuzzHarness{"app_record", app_record::fuzzOne},
        FuzzHarness{"auth_session", auth_session::fuzzOne},
        FuzzHarness{"channel_message", channel_message::fuzzOne},
        FuzzHarness{"context_model", context_model::fuzzOne},
        FuzzHarness{"context_model_version", context_model_version::fuzzOne},
        FuzzHarness{"contribution_config", contribution_config::fuzzOne},
        FuzzHarness{"contribution_outbox", contribution_outbox::fuzzOne},
        FuzzHarness{"crash_event", crash_event::fuzzOne},
        FuzzHarness{"diagnostic_report", diagnostic_report::fuzzOne},
        FuzzHarness{"instant", instant::fuzzOne},
        FuzzHarness{"learning_codec", learning_codec::fuzzOne},
        FuzzHarness{"outside_json", outside_json::fuzzOne},
        FuzzHarness{"personal_lexicon", personal_lexicon::fuzzOne},
        FuzzHarness{"prefs_domain_file", prefs_domain_file::fuzzOne},
        FuzzHarness{"prefs_set_json", prefs_set_json::fuzzOne},
        FuzzHarness{"public_lexicon", public_lexicon::fuzzOne},
        FuzzHarness{"typing_vocabulary", typing_vocabulary::fuzzOne},
    };
    return kHarnesses;
}

}  // namespace orvane::fuzz
