// The renderability test on Qt's text layout: can the candidate font, with
// its fallbacks, draw every character of a text?
#pragma once

#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "macos/DizadUzazar/panel/candidate_renderability.h"

namespace orvane::ime {

// A text is renderable when, trimmed, it is not empty, its line is wider than
// 0, it has at least one glyph run, and every run has a font that is not a
// last-resort font, at least one glyph and no missing glyph (index 0).
// Answers are cached per text (4096, least recently used evicted).
//
// Thread use: any thread (the engine's queue asks while the main thread
// draws); each call lays out with fonts of its own thread; the cache is
// guarded by a mutex. Needs a QGuiApplication.
class FontRenderability final : public CandidateRenderability {
public:
    static constexpr std::size_t kCacheLimit = 4096;

    [[nodiscard]] bool isRenderable(std::string_view text) const override;

    struct CacheCounts {
        std::size_t hits = 0;
        std::size_t misses = 0;
    };
    [[nodiscard]] CacheCounts cacheCounts() const;

    // The answer without the cache.
    [[nodiscard]] static bool laysOutFully(std::string_view text);

private:
    std::optional<bool> cached(const std::string& text) const;
    void remember(const std::string& text, bool answer) const;

    mutable std::mutex mutex_;
    mutable std::list<std::pair<std::string, bool>> recent_;  // most recent first; guarded by mutex_
    mutable std::unordered_map<std::string, std::list<std::pair<std::string, bool>>::iterator> index_;  // guarded
    mutable CacheCounts counts_;                                                                        // guarded
};

}  // namespace orvane::ime
