// The table-driven engine of the controller's tests.
#include "tests/support/input_method/fake_pinyin_engine.h"

#include <algorithm>
#include <utility>

#include "macos/DizadUzazar/engine/spelling/pinyin_lexicon.h"

namespace orvane::ime::testing {
namespace {

using Kind = engine::MacOSPinyinCandidate::Kind;

// The lower-case ASCII letters of `input`, as the engine keys its learning.
std::string lettersOf(std::string_view input) {
    // Anything but an ASCII letter is dropped, so "Xi'an" and "xian" both become "xian" and share
    // one learning entry.
    std::string letters;
    for (const char c : input) {
        if (c >= 'a' && c <= 'z') letters.push_back(c);
        if (c >= 'A' && c <= 'Z') letters.push_back(static_cast<char>(c - 'A' + 'a'));
    }
    return letters;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (const std::string& part : parts) {
        // Tests the text built so far, so no separator leads: "ni" and "hao" with "'" give
        // "ni'hao".
        if (!text.empty()) text.append(separator);
        text.append(part);
    }
    return text;
}

// The order within a row is the ranking: nothing here sorts by score, and only learned choices
// move a candidate forward.
std::map<std::string, std::vector<engine::MacOSPinyinCandidate>, std::less<>> defaultTable() {
    return {
        {"n", {fakeCandidate("你", {"ni"}, 1, Kind::completion, -3.0), fakeCandidate("那", {"na"}, 1, Kind::completion, -3.5)}},
        {"ni", {fakeCandidate("你", {"ni"}, 2, Kind::exact, -2.0), fakeCandidate("泥", {"ni"}, 2, Kind::exact, -4.0),
                fakeCandidate("尼", {"ni"}, 2, Kind::exact, -4.5)}},
        {"nih", {fakeCandidate("你好", {"ni", "hao"}, 3, Kind::completion, -5.0),
                 fakeCandidate("你", {"ni"}, 2, Kind::partial, -6.0)}},
        {"niha", {fakeCandidate("你哈", {"ni", "ha"}, 4, Kind::sentence, -7.0),
                  fakeCandidate("你", {"ni"}, 2, Kind::partial, -8.0)}},
        {"nihao", {fakeCandidate("你好", {"ni", "hao"}, 5, Kind::exact, -3.0),
                   fakeCandidate("拟好", {"ni", "hao"}, 5, Kind::sentence, -9.0),
                   fakeCandidate("你", {"ni"}, 2, Kind::partial, -6.0),
                   fakeCandidate("泥", {"ni"}, 2, Kind::partial, -7.0)}},
        {"hao", {fakeCandidate("好", {"hao"}, 3, Kind::exact, -2.0), fakeCandidate("号", {"hao"}, 3, Kind::exact, -3.0)}},
        {"xi'an", {fakeCandidate("西安", {"xi", "an"}, 4, Kind::exact, -3.0),
                   fakeCandidate("西", {"xi"}, 2, Kind::partial, -5.0)}},
        {"xian", {fakeCandidate("先", {"xian"}, 4, Kind::exact, -2.0),
                  fakeCandidate("西安", {"xi", "an"}, 4, Kind::exact, -3.0)}},
        {"an", {fakeCandidate("安", {"an"}, 2, Kind::exact, -2.0)}},
        {"zhongguo", {fakeCandidate("中国", {"zhong", "guo"}, 8, Kind::exact, -3.0),
                      fakeCandidate("中", {"zhong"}, 5, Kind::partial, -5.0)}},
        {"guo", {fakeCandidate("国", {"guo"}, 3, Kind::exact, -2.0)}},
    };
}

}  // namespace

engine::MacOSPinyinCandidate fakeCandidate(std::string text, std::vector<std::string> reading, int consumed, Kind kind,
                                           double score) {
    engine::MacOSPinyinCandidate candidate;
    candidate.text = std::move(text);
    candidate.reading = std::move(reading);
    candidate.consumed = consumed;
    candidate.kind = kind;
    candidate.weight = 100;
    candidate.score = score;
    return candidate;
}

FakePinyinEngine::FakePinyinEngine()
    : table_(defaultTable()),
      allWeights_{{"a", 50},  {"an", 400},  {"guo", 900}, {"ha", 100}, {"hao", 800}, {"na", 300},
                  {"ni", 700}, {"xi", 500}, {"xian", 600}, {"zhong", 900}} {}

// Replaces the whole row, under the key exactly as given. A row for "nihao" also answers "ni'hao"
// through the fallback to letters, but a row for "ni'hao" does not answer "nihao".
void FakePinyinEngine::setCandidates(const std::string& input, std::vector<engine::MacOSPinyinCandidate> candidates) {
    std::lock_guard guard(mutex_);
    table_[input] = std::move(candidates);
}

void FakePinyinEngine::setSyllableWeights(engine::SyllableWeights weights) {
    std::lock_guard guard(mutex_);
    allWeights_ = std::move(weights);
}

// Sets the number left instead of adding to it: after failPreparations(2), two calls of prepare()
// return false and the third succeeds.
void FakePinyinEngine::failPreparations(int count) {
    std::lock_guard guard(mutex_);
    failuresLeft_ = count;
}

void FakePinyinEngine::setDecodeHook(std::function<void(std::string_view)> hook) {
    std::lock_guard guard(mutex_);
    decodeHook_ = std::move(hook);
}

// Hands out a copy made under the lock, so a test can walk it while the engine queue goes on
// recording.
std::vector<std::string> FakePinyinEngine::learningLog() const {
    std::lock_guard guard(mutex_);
    return learningLog_;
}

std::vector<FakePinyinEngine::DecodeCall> FakePinyinEngine::decodeCalls() const {
    std::lock_guard guard(mutex_);
    return decodeCalls_;
}

// clearLearning() adds a log line but no time, so after a clear the indexes here no longer match
// those of learningLog().
std::vector<base::Instant> FakePinyinEngine::learningTimes() const {
    std::lock_guard guard(mutex_);
    return learningTimes_;
}

int FakePinyinEngine::prepareCalls() const {
    std::lock_guard guard(mutex_);
    return prepareCalls_;
}

bool FakePinyinEngine::prepare() {
    std::lock_guard guard(mutex_);
    // Counted before the outcome is known, so failed attempts are included.
    ++prepareCalls_;
    if (failuresLeft_ > 0) {
        --failuresLeft_;
        return false;
    }
    // Reached only on success; a failed attempt leaves the weights of the last successful one in
    // place.
    weights_ = allWeights_;
    return true;
}

// Returns a reference to the object that prepare() overwrites in place. A lock taken here would
// end before the caller reads, hence the rule that this stays on the engine queue.
const engine::SyllableWeights& FakePinyinEngine::syllableWeights() const { return weights_; }

// The caller must hold mutex_, since this reads table_ without locking.
std::vector<engine::MacOSPinyinCandidate> FakePinyinEngine::rowFor(std::string_view input) const {
    if (const auto row = table_.find(input); row != table_.end()) return row->second;
    const std::string letters = lettersOf(input);
    if (const auto row = table_.find(letters); row != table_.end()) return row->second;
    if (letters.empty()) return {};
    // No row matched: "Xq" gives the single candidate "xq" with an empty reading and consumed 2.
    return {fakeCandidate(letters, {}, static_cast<int>(letters.size()), Kind::raw, -20.0)};
}

engine::MacOSPinyinSnapshot FakePinyinEngine::decode(std::string_view input, std::string_view context, int limit,
                                                     const engine::CandidateFilter& candidateFilter,
                                                     const engine::CandidateFilter& displayFilter,
                                                     const engine::CancellationProbe& cancelled) const {
    std::function<void(std::string_view)> hook;
    std::vector<engine::MacOSPinyinCandidate> row;
    {
        std::lock_guard guard(mutex_);
        decodeCalls_.push_back({std::string(input), std::string(context), limit});
        // Copied out so that the hook can be called after the lock is released.
        hook = decodeHook_;
    }
    // Runs without mutex_, which is not recursive, so the hook may call the scripting methods. The
    // row is looked up afterwards, so a row changed by the hook already shows in this decode.
    if (hook) hook(input);
    // The version is stamped before the ranking reads the learning, as the engine does.
    engine::MacOSPinyinSnapshot snapshot{std::string(input), {}, displaySpelling(input, engine::UnmatchedLetters::recover),
                                         "fake-lexicon", storedLearningVersion()};
    // Asked once, after the hook, so a test can cancel while the hook blocks. A cancelled decode
    // still carries its spelling and versions, but no candidates.
    if (cancelled()) return snapshot;
    {
        std::lock_guard guard(mutex_);
        // Copies the row and lets go of the lock, because preferLearnedCandidates() takes the same
        // mutex next.
        row = rowFor(input);
    }
    for (engine::MacOSPinyinCandidate& candidate :
         preferLearnedCandidates(std::move(row), input, engine::RawConsumedRule::ignore)) {
        // Only accepted candidates count towards the limit: for "nihao" with limit 2 and a filter
        // refusing 你好, the result is 拟好 and 你. A limit of zero or less gives none.
        if (static_cast<int>(snapshot.candidates.size()) >= limit) break;
        if (candidateFilter && !candidateFilter(candidate)) continue;
        if (displayFilter && !displayFilter(candidate)) continue;
        snapshot.candidates.push_back(std::move(candidate));
    }
    return snapshot;
}

std::vector<engine::MacOSPinyinCandidate> FakePinyinEngine::preferLearnedCandidates(
    std::vector<engine::MacOSPinyinCandidate> candidates, std::string_view input,
    engine::RawConsumedRule /*rule: the fake matches by text alone*/) const {
    std::lock_guard guard(mutex_);
    const auto learned = learned_.find(lettersOf(input));
    if (learned == learned_.end()) return candidates;
    // Moves learned texts to the front and keeps the order inside both groups; how often a text
    // was chosen plays no part. With 泥 learned for "ni", the row 你, 泥, 尼 becomes 泥, 你, 尼.
    std::stable_partition(candidates.begin(), candidates.end(), [&](const engine::MacOSPinyinCandidate& candidate) {
        return learned->second.contains(candidate.text);
    });
    return candidates;
}

void FakePinyinEngine::recordSelection(std::string_view text, std::string_view input,
                                       const engine::MacOSPinyinCandidate* /*candidate*/,
                                       engine::SelectionAction action, base::Instant recordedAt) {
    const std::string letters = lettersOf(input);
    if (letters.empty() || text.empty()) return;  // the engine ignores these too
    std::lock_guard guard(mutex_);
    const bool undo = action == engine::SelectionAction::undo;
    // Logged before the counts are touched, so an undo that finds nothing to take back still
    // leaves a line, a time and a new version.
    learningLog_.push_back(std::string(undo ? "select undo " : "select choose ") + std::string(text) + " " + letters);
    learningTimes_.push_back(recordedAt);
    auto& counts = learned_[letters];
    const std::string key(text);
    if (undo) {
        // Takes back one choice: a count of 2 drops to 1 and the text stays preferred, while a
        // count of 1 reaches 0 and is erased. The erase matters because the ranking tests only
        // whether the text is present.
        if (auto count = counts.find(key); count != counts.end() && --count->second <= 0) counts.erase(count);
    } else {
        ++counts[key];
    }
    ++learningVersion_;
}

// Leaves learned_ alone: a phrase shows in the log, the times and the version, but does not
// reorder candidates.
void FakePinyinEngine::recordConstructedPhrase(std::string_view text, const std::vector<std::string>& reading,
                                               int selectionCount, base::Instant recordedAt) {
    std::lock_guard guard(mutex_);
    learningTimes_.push_back(recordedAt);
    learningLog_.push_back("phrase " + std::string(text) + " " + joined(reading, "'") + " " +
                           std::to_string(selectionCount));
    ++learningVersion_;
}

void FakePinyinEngine::clearLearning() {
    std::lock_guard guard(mutex_);
    learningLog_.emplace_back("clear");
    learned_.clear();
    // The version goes up instead of back to 0, so a snapshot stamped before the clear cannot
    // match the state after it.
    ++learningVersion_;
}

// Atomic, so decode() can stamp its snapshot without holding mutex_.
std::int64_t FakePinyinEngine::storedLearningVersion() const { return learningVersion_.load(); }

// Fills the model that displaySpelling() reads; prepare() installs only the weights and does not
// touch it.
bool FakePinyinEngine::prepareSpelling(const engine::SyllableWeights& weights) { return spelling_.prepare(weights); }

std::string FakePinyinEngine::displaySpelling(std::string_view input, engine::UnmatchedLetters unmatched) const {
    return engine::PinyinLexicon(spelling_).displaySpelling(input, unmatched);
}

}  // namespace orvane::ime::testing
