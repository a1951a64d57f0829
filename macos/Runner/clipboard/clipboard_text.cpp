// Qt's grapheme boundaries (they keep emoji ZWJ sequences whole) and its
// normaliser for canonical forms.
#include "macos/Runner/clipboard/clipboard_text.h"

#include "base/unicode_text.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <optional>

namespace orvane::host {
namespace {

// Cuts and compares UTF-8 text by way of Qt's UTF-16 strings. Both firstGraphemes and
// hasMoreGraphemesThan rest on endOfGraphemes, where an absent position means that nothing lies
// beyond the count. clippedClipboardText trims before it cuts, so outer white space does not use
// up the limit.
QString qStringOf(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// UTF-16 position after the first `count` clusters; absent when the text
// ends there or before.
std::optional<qsizetype> endOfGraphemes(const QString& text, std::size_t count) {
    if (count == 0) return text.isEmpty() ? std::nullopt : std::optional<qsizetype>(0);
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    std::size_t seen = 0;
    for (qsizetype end = boundaries.toNextBoundary(); end != -1; end = boundaries.toNextBoundary()) {
        // A boundary at the very end leaves nothing to cut: "abc" gives position 2 for a count of
        // 2, but nothing for 3.
        if (++seen == count) return end >= text.size() ? std::nullopt : std::optional<qsizetype>(end);
    }
    return std::nullopt;
}

}  // namespace

std::string canonicalForm(std::string_view utf8) {
    return qStringOf(utf8).normalized(QString::NormalizationForm_C).toStdString();
}

bool canonicallyEqual(std::string_view first, std::string_view second) {
    // Identical bytes skip the normalising; otherwise a precomposed "é" equals "e" followed by
    // U+0301.
    return first == second || canonicalForm(first) == canonicalForm(second);
}

std::string firstGraphemes(std::string_view utf8, std::size_t count) {
    const QString text = qStringOf(utf8);
    const std::optional<qsizetype> end = endOfGraphemes(text, count);
    if (!end) return std::string(utf8);
    return text.left(*end).toStdString();
}

bool hasMoreGraphemesThan(std::string_view utf8, std::size_t count) {
    return endOfGraphemes(qStringOf(utf8), count).has_value();
}

std::string clippedClipboardText(std::string_view utf8) {
    return firstGraphemes(base::trimWhitespace(utf8), kMaxClipboardTextCharacters);
}

}  // namespace orvane::host
