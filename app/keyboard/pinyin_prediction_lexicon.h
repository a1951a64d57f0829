// Next-word predictions after committed Chinese text, from a table the
// application ships as an asset and loads once at start-up.
#pragma once

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::app {

class PredictionTable;

// One instance per process, created by the library's entry. Until the first
// load has finished, and for good when the asset is missing, unreadable or
// not valid UTF-8, every answer is empty; there is no retry and nothing
// fails towards the caller.
//
// Thread use: the library's event loop. The asset is read and parsed on a
// worker thread; the finished table is installed on the loop, whole.
class PinyinPredictionLexicon {
public:
    // The asset's bytes by its path relative to the bundle's resources, or
    // nothing when it cannot be read. Called once, on a worker thread.
    using AssetReader = std::function<std::optional<std::string>(std::string_view relativePath)>;

    static constexpr std::string_view kAssetPath = "ohos/entry/src/main/resources/rawfile/rime/minimal/predict-zhs.tsv";
    static constexpr std::size_t kMostPredictions = 8;

    explicit PinyinPredictionLexicon(AssetReader reader);
    ~PinyinPredictionLexicon();
    PinyinPredictionLexicon(const PinyinPredictionLexicon&) = delete;
    PinyinPredictionLexicon& operator=(const PinyinPredictionLexicon&) = delete;

    // Completes when the table is loaded (or has failed to load). The first
    // call starts the load; every later call waits for that same one. The
    // lexicon may be destroyed while a load runs; waiters still complete.
    QCoro::Task<> prewarm();

    // The first 8 words that follow the last Chinese character of `text`.
    std::vector<std::string> candidates(std::string_view text) const;

private:
    struct State;
    AssetReader reader_;
    std::shared_ptr<State> state_;  // shared with a running load
};

// Reads assets from a bundle's resource folder (Contents/Resources).
PinyinPredictionLexicon::AssetReader bundleAssetReader(std::string resourcesFolder);

}  // namespace orvane::app
