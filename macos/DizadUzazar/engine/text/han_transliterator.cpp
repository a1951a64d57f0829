// ICU transliteration behind HanTransliterator.
#include "macos/DizadUzazar/engine/text/han_transliterator.h"

#include <mutex>

#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace orvane::engine {

// Building the transform loads ICU's rule data (tens of milliseconds), so it
// waits for the first text that needs it.
struct HanTransliterator::Impl {
    std::mutex mutex;  // ICU transliterators are not safe for concurrent use; guards both fields
    bool created = false;
    std::unique_ptr<icu::Transliterator> transform;

    // The caller must hold `mutex`. The result is null when ICU could not build the transform.
    icu::Transliterator* transformLocked() {
        if (!created) {
            // Set before the attempt, so a failure is remembered and not tried again on each call.
            created = true;
            UErrorCode status = U_ZERO_ERROR;
            // The steps run in order: to Latin letters, split accents from letters, drop the
            // accents, then recompose. 中 becomes "zhōng" and ends as "zhong".
            transform.reset(icu::Transliterator::createInstance("Any-Latin; NFD; [:Nonspacing Mark:] Remove; NFC",
                                                                UTRANS_FORWARD, status));
            if (U_FAILURE(status)) transform.reset();
        }
        return transform.get();
    }
};

HanTransliterator::HanTransliterator() : impl_(std::make_unique<Impl>()) {}

HanTransliterator::~HanTransliterator() = default;

// Asking may itself build the transform, so the first call can be slow.
bool HanTransliterator::isAvailable() const {
    std::lock_guard guard(impl_->mutex);
    return impl_->transformLocked() != nullptr;
}

std::string HanTransliterator::transliterate(std::string_view utf8) const {
    std::string result;
    // Held for the whole text, because the transform is shared by every call on this object.
    std::lock_guard guard(impl_->mutex);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const auto length = static_cast<std::int32_t>(utf8.size());
    std::int32_t offset = 0;
    while (offset < length) {
        const std::int32_t start = offset;
        UChar32 scalar = 0;
        U8_NEXT(bytes, offset, length, scalar);
        // ASCII is copied as it is, so plain text never causes the transform to be built.
        if (scalar >= 0 && scalar < 0x80) {
            result.push_back(static_cast<char>(scalar));
            continue;
        }
        icu::Transliterator* transform = impl_->transformLocked();
        if (scalar < 0 || transform == nullptr) {  // a malformed byte separates words
            result.push_back(' ');
            continue;
        }
        // U8_NEXT has moved `offset` past the scalar, so `start` to `offset` spans exactly its
        // bytes, for example 0 to 3 for a leading 中.
        icu::UnicodeString character = icu::UnicodeString::fromUTF8(
            icu::StringPiece(utf8.data() + start, offset - start));
        transform->transliterate(character);
        // Spaces on both sides keep each reading a separate word: "a中b" gives "a zhong b", and 中国
        // gives two spaces between "zhong" and "guo".
        result.push_back(' ');
        character.toUTF8String(result);
        result.push_back(' ');
    }
    return result;
}

}  // namespace orvane::engine
