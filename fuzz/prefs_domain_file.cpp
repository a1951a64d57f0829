// Feeds prefs::decodeDomainFile the text of a preference domain file, which
// the other program (or anyone owning the folder) may have written.
//
// Checks: values read from a file are written again and read back, and
// writing those gives the same text (a value keeps its type and bits).
#include "fuzz/fuzz_harnesses.h"

#include "fuzz/fuzz_check.h"
#include "platform/prefs/domain_file.h"

namespace orvane::fuzz::prefs_domain_file {

int fuzzOne(const std::uint8_t* data, std::size_t size) {
    const auto decoded = prefs::decodeDomainFile(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!decoded.values) {
        requireThat(!decoded.problem.empty(), "a refused file gives no reason");
        return 0;
    }
    const std::string written = prefs::encodeDomainFile(*decoded.values);
    const auto reread = prefs::decodeDomainFile(written);
    requireThat(reread.values.has_value(), "a written domain file is refused");
    requireThat(prefs::encodeDomainFile(*reread.values) == written, "a written domain file reads back as another");
    return 0;
}

}  // namespace orvane::fuzz::prefs_domain_file
