// Laying a candidate out once to see whether any character fell through
// every font.
#include "macos/DizadUzazar/windows/font_renderability.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <optional>

#include "macos/DizadUzazar/windows/surface_fonts.h"

namespace orvane::ime {
namespace {

// Answers whether the candidate font and its fallbacks can draw a text, by laying it out as one
// line and inspecting the glyph runs, and remembers the answers. A query looks in the cache first,
// and on a miss lays the text out and stores the result. The lock is held for the lookup and for
// the store but not for the layout, so a slow layout does not hold up other threads, and two
// threads may work out the same answer at once.
bool isLastResort(const QRawFont& font) {
    return font.familyName().toLower().contains(QLatin1String("lastresort"));
}

bool runIsDrawn(const QGlyphRun& run) {
    const QRawFont font = run.rawFont();
    if (!font.isValid() || isLastResort(font)) return false;
    const QList<quint32> glyphs = run.glyphIndexes();
    if (glyphs.isEmpty()) return false;
    for (const quint32 glyph : glyphs) {
        if (glyph == 0) return false;  // the missing-glyph box
    }
    return true;
}

}  // namespace

bool FontRenderability::laysOutFully(std::string_view text) {
    const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // Trimming decides only emptiness; the text is laid out with its spaces.
    if (string.trimmed().isEmpty()) return false;
    // A font of this thread's own: fonts are not shared across threads.
    QTextLayout layout(string, candidateTextFont());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid() || line.naturalTextWidth() <= 0) return false;
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty()) return false;
    for (const QGlyphRun& run : runs) {
        if (!runIsDrawn(run)) return false;
    }
    return true;
}

bool FontRenderability::isRenderable(std::string_view text) const {
    std::string key(text);
    if (const auto answer = cached(key)) return *answer;
    const bool answer = laysOutFully(text);
    remember(key, answer);
    return answer;
}

std::optional<bool> FontRenderability::cached(const std::string& text) const {
    const std::lock_guard lock(mutex_);
    const auto found = index_.find(text);
    if (found == index_.end()) {
        ++counts_.misses;
        return std::nullopt;
    }
    ++counts_.hits;
    // Splicing moves the node without invalidating its iterator, so the index needs no change.
    recent_.splice(recent_.begin(), recent_, found->second);
    return found->second->second;
}

void FontRenderability::remember(const std::string& text, bool answer) const {
    const std::lock_guard lock(mutex_);
    if (index_.contains(text)) return;  // another thread laid it out meanwhile
    recent_.emplace_front(text, answer);
    index_.emplace(text, recent_.begin());
    if (recent_.size() > kCacheLimit) {
        // The index entry goes first, while the last node still holds its key; a 4097th text thus
        // evicts the one unused for longest.
        index_.erase(recent_.back().first);
        recent_.pop_back();
    }
}

FontRenderability::CacheCounts FontRenderability::cacheCounts() const {
    const std::lock_guard lock(mutex_);
    return counts_;
}

}  // namespace orvane::ime
