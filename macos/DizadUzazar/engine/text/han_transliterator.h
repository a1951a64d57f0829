// Chinese characters to toneless Latin letters (中国 -> "zhong guo").
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace orvane::engine {

// ICU's "Any-Latin" transform with combining marks removed, applied one
// character at a time: on whole strings ICU sometimes runs two syllables
// together, and the personal lexicon's keys depend on the word breaks. Every
// transliterated character is set off by spaces; ASCII passes through as it
// is, so Latin words already in the text stay whole ("iPhone手机" ->
// "iPhone shou ji "). Marks go, so 绿 gives "lu".
//
// Thread rules: any thread (calls are serialised inside).
class HanTransliterator {
public:
    HanTransliterator();
    ~HanTransliterator();
    HanTransliterator(const HanTransliterator&) = delete;
    HanTransliterator& operator=(const HanTransliterator&) = delete;

    // False when ICU lacks the transform data; transliterate() then keeps
    // only the ASCII of the text.
    bool isAvailable() const;

    std::string transliterate(std::string_view utf8) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace orvane::engine
