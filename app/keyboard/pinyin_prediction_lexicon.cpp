// Loading the prediction table off the event loop and looking predictions up.
#include "app/keyboard/pinyin_prediction_lexicon.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

#include <filesystem>
#include <utility>

#include "app/keyboard/prediction_table.h"
#include "base/atomic_file.h"
#include "base/log_category.h"
#include "base/qt/detach.h"
#include "base/qt/shared_promise.h"
#include "base/utf8_decoder.h"

namespace orvane::app {
namespace {

constexpr base::LogCategory kPredictionLog("keyboard");

struct LoadOutcome {
    std::shared_ptr<const PredictionTable> table;  // empty table on failure
    std::string failure;                           // one line naming the asset; empty on success
};

LoadOutcome readPredictionTable(const PinyinPredictionLexicon::AssetReader& reader) {
    const std::string path(PinyinPredictionLexicon::kAssetPath);
    try {
        const std::optional<std::string> bytes = reader(path);
        if (!bytes) return {std::make_shared<PredictionTable>(), "prediction table " + path + " could not be read"};
        if (!base::isValidUtf8(*bytes)) {
            return {std::make_shared<PredictionTable>(), "prediction table " + path + " is not valid UTF-8"};
        }
        return {std::make_shared<PredictionTable>(PredictionTable::parse(*bytes)), {}};
    } catch (const std::exception& error) {
        return {std::make_shared<PredictionTable>(), "prediction table " + path + " failed to load: " + error.what()};
    }
}

// The last Chinese character of `text` as its UTF-8 bytes; empty when none.
// Walks forward so that malformed bytes are skipped, never read as a character.
std::string_view lastChineseCharacter(std::string_view text) {
    std::string_view last;
    for (std::size_t offset = 0; offset < text.size();) {
        const auto decoded = base::decodeUtf8At(text, offset);
        if (!decoded) {
            ++offset;
            continue;
        }
        if (isPredictionKeyCharacter(decoded->value)) last = text.substr(offset, decoded->length);
        offset += decoded->length;
    }
    return last;
}

}  // namespace

struct PinyinPredictionLexicon::State {
    std::shared_ptr<const PredictionTable> table;      // none until a load finished
    std::shared_ptr<base::SharedPromise<>> loaded;     // set when the load starts
};

namespace {

// Runs to its end even when the lexicon is gone: it holds the state it fills.
template <typename State>
QCoro::Task<> loadPredictionTableInto(PinyinPredictionLexicon::AssetReader reader, std::shared_ptr<State> state) {
    // The future is made in its own statement: GCC 12 destroys the temporaries
    // of a co_await expression twice, and the lambda would be one of them.
    QFuture<LoadOutcome> reading = QtConcurrent::run([reader = std::move(reader)] { return readPredictionTable(reader); });
    LoadOutcome outcome = co_await reading;
    if (!outcome.failure.empty()) kPredictionLog.warning(outcome.failure);
    state->table = std::move(outcome.table);
    // Waiters may run anything, the lexicon's destruction included; keep the promise alive.
    const std::shared_ptr<base::SharedPromise<>> loaded = state->loaded;
    loaded->setValue();
}

}  // namespace

PinyinPredictionLexicon::PinyinPredictionLexicon(AssetReader reader)
    : reader_(std::move(reader)), state_(std::make_shared<State>()) {}

PinyinPredictionLexicon::~PinyinPredictionLexicon() = default;

QCoro::Task<> PinyinPredictionLexicon::prewarm() {
    if (!state_->loaded) {
        state_->loaded = std::make_shared<base::SharedPromise<>>();
        base::detach(loadPredictionTableInto(reader_, state_));
    }
    const std::shared_ptr<base::SharedPromise<>> loaded = state_->loaded;
    co_await loaded->wait();
}

std::vector<std::string> PinyinPredictionLexicon::candidates(std::string_view text) const {
    if (!state_->table) return {};
    const std::string_view character = lastChineseCharacter(text);
    if (character.empty()) return {};
    const std::vector<std::string_view> words = state_->table->wordsOf(character, kMostPredictions);
    return {words.begin(), words.end()};
}

PinyinPredictionLexicon::AssetReader bundleAssetReader(std::string resourcesFolder) {
    return [folder = std::filesystem::path(std::move(resourcesFolder))](
               std::string_view relativePath) -> std::optional<std::string> {
        const std::filesystem::path path = folder / std::filesystem::path(relativePath);
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
        return base::readWholeFile(path);
    };
}

}  // namespace orvane::app
