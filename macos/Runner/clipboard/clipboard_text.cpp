// ICU's character break iterator for clusters (it knows emoji ZWJ
// sequences), Qt's normaliser for canonical forms.
#include "macos/Runner/clipboard/clipboard_text.h"

#include "base/unicode_text.h"

#include <QString>

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>

namespace orvane::host {
namespace {

struct UTextCloser {
    void operator()(UText* text) const { utext_close(text); }
};

// Byte offset after the first `count` clusters; npos when the text has fewer
// than `count` + 1 clusters and `count` reaches its end.
std::size_t endOfGraphemes(std::string_view utf8, std::size_t count) {
    if (count == 0) return utf8.empty() ? std::string_view::npos : 0;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UText, UTextCloser> text(
        utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status));
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) return std::string_view::npos;
    breaks->setText(text.get(), status);
    if (U_FAILURE(status)) return std::string_view::npos;
    std::size_t seen = 0;
    for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; end = breaks->next()) {
        if (++seen == count) {
            return static_cast<std::size_t>(end) >= utf8.size() ? std::string_view::npos
                                                                 : static_cast<std::size_t>(end);
        }
    }
    return std::string_view::npos;
}

}  // namespace

std::string canonicalForm(std::string_view utf8) {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    return text.normalized(QString::NormalizationForm_C).toStdString();
}

bool canonicallyEqual(std::string_view first, std::string_view second) {
    return first == second || canonicalForm(first) == canonicalForm(second);
}

std::string_view firstGraphemes(std::string_view utf8, std::size_t count) {
    const std::size_t end = endOfGraphemes(utf8, count);
    return end == std::string_view::npos ? utf8 : utf8.substr(0, end);
}

bool hasMoreGraphemesThan(std::string_view utf8, std::size_t count) {
    return endOfGraphemes(utf8, count) != std::string_view::npos;
}

std::string clippedClipboardText(std::string_view utf8) {
    return std::string(firstGraphemes(base::trimWhitespace(utf8), kMaxClipboardTextCharacters));
}

}  // namespace orvane::host
