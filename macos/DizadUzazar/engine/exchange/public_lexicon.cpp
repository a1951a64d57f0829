// Throttled reloading of the public lexicon.
#include "macos/DizadUzazar/engine/exchange/public_lexicon.h"

#include <fstream>
#include <iterator>

#include <sys/stat.h>

#include "macos/DizadUzazar/engine/exchange/public_lexicon_file.h"
#include "macos/DizadUzazar/engine/text/utf8.h"

namespace orvane::engine {
namespace {

// Keeps an in-memory word map in step with a file on disk. refresh() passes through gates of
// rising cost, first the clock, then stat(), then a bounded read and a full parse, and returns at
// the first one that settles the matter. The map and its stamp change together only after a
// successful parse, so until then words() answers from the previous load.
constexpr auto kCheckInterval = std::chrono::seconds(1);

std::int64_t modificationNanoseconds(const struct stat& status) {
    return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
}

}  // namespace

PublicLexicon::PublicLexicon(std::optional<std::filesystem::path> directory, const base::Clock& clock,
                             const std::set<std::string>& standardSyllables, LearningVersion& version)
    : directory_(std::move(directory)), clock_(clock), standardSyllables_(standardSyllables), version_(version) {}

void PublicLexicon::refresh() {
    const base::SteadyTime now = clock_.steadyNow();
    if (lastPublicVocabularyCheck_ && now - *lastPublicVocabularyCheck_ < kCheckInterval) return;
    // Set before the directory and file tests, so a failed attempt uses up the interval too: after
    // a check at 10.0 s a call at 10.4 s returns at once, and one at 11.0 s goes on.
    lastPublicVocabularyCheck_ = now;
    if (!directory_) return;

    const std::filesystem::path path = *directory_ / fileName;
    struct stat status {};
    ++statistics_.fileChecks;
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return;
    const std::int64_t stamp = modificationNanoseconds(status);
    // Tested for equality, not order, so a replacement carrying an older time is still read.
    if (publicVocabularyStamp_ == stamp) return;
    if (static_cast<std::uintmax_t>(status.st_size) > maximumFileBytes) {
        lastRejection_ = "larger than " + std::to_string(maximumFileBytes) + " bytes";
        return;
    }

    const auto text = readWithinLimit(path);
    ++statistics_.reads;
    if (!text) {
        lastRejection_ = "unreadable, larger than the limit or not UTF-8";
        return;
    }
    PublicLexiconParse parsed = parsePublicLexicon(*text, standardSyllables_);
    if (parsed.rejection) {
        lastRejection_ = std::move(parsed.rejection);
        return;
    }
    publicWords_ = std::move(parsed.words);
    // This is the time taken before the read: if the file was replaced in between, the next check
    // sees a different stamp and reads again.
    publicVocabularyStamp_ = stamp;
    lastRejection_.reset();
    ++statistics_.loads;
    version_.advance();
}

// The file may have grown since stat(): never read past the limit.
std::optional<std::string> PublicLexicon::readWithinLimit(const std::filesystem::path& path) const {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    // One byte more than the limit is requested, so a file of exactly the limit passes and a
    // longer one is noticed.
    std::string text(maximumFileBytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the eof and fail bits, which is the normal case here;
    // only the bad bit means an I/O error.
    if (file.bad()) return std::nullopt;
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > maximumFileBytes || !isValidUtf8(text)) return std::nullopt;
    return text;
}

std::vector<Entry> PublicLexicon::words(std::string_view letters) const {
    const auto found = publicWords_.find(std::string(letters));
    return found == publicWords_.end() ? std::vector<Entry>{} : found->second;
}

}  // namespace orvane::engine
