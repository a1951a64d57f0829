// The fuzz harnesses' entry points, one per parser of outside input (a harness
// file opens with the input it takes). Each fuzz_<name> program runs one under
// libFuzzer; the replay test feeds each its seeds (fuzz/seeds/<name>/) and the
// kept findings (tests/fixtures/fuzz/<name>/). Every entry takes any bytes,
// returns 0, and signals a finding by crashing or by letting an exception
// escape (FuzzCheckFailure when one of its checks fails).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace orvane::fuzz {

// One entry per harness file of the same name.
namespace app_record { int fuzzOne(const std::uint8_t* data, std::size_t size); }
namespace auth_session { int fuzzOne(const std::uint8_t* data, std::size_t size); }
namespace channel_message { int fuzzOne(const std::uint8_t* data, std::size_t size); }
namespace context_model { int fuzzOne(const std::uint8_t* data, std::size_t size); }
namespace context_model_version { int fuzzOne(const std::uint8_t* data, std::size_t size); }
namespace contribution_config { int fuzzOne(const std::uint8_t* data, std::size_t size); }
namespace contribution_outbox { int fuzzOne(const std::uint8_t* data, std::size_t size); }
namespace crash_event { int fuzzOne(const std::uint8_t* data, std::size_t size); }
namespace diagnostic_report { int fuzzOne(const std::uint8_t* data, std::size_t size); }
namespace instant { int fuzzOne(const std::uint8_t* data, std::size_t size); }
namespace learning_codec { int fuzzOne(const std::uint8_t* data, std::size_t size); }
namespace outside_json { int fuzzOne(const std::uint8_t* data, std::size_t size); }
namespace personal_lexicon { int fuzzOne(const std::uint8_t* data, std::size_t size); }
namespace prefs_domain_file { int fuzzOne(const std::uint8_t* data, std::size_t size); }
namespace prefs_set_json { int fuzzOne(const std::uint8_t* data, std::size_t size); }
namespace public_lexicon { int fuzzOne(const std::uint8_t* data, std::size_t size); }
namespace typing_vocabulary { int fuzzOne(const std::uint8_t* data, std::size_t size); }

struct FuzzHarness {
    std::string_view name;  // the program is fuzz_<name>
    int (*fuzzOne)(const std::uint8_t* data, std::size_t size);
};

// Every harness, by name.
std::span<const FuzzHarness> fuzzHarnesses();

}  // namespace orvane::fuzz
