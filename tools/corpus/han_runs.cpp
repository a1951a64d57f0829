// Han character ranges and run splitting.
#include "tools/corpus/han_runs.h"

namespace orvane::tools {

bool isHanCharacter(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF)      // unified ideographs
           || (c >= 0x3400 && c <= 0x4DBF)   // extension A
           || (c >= 0xF900 && c <= 0xFAFF)   // compatibility ideographs
           || (c >= 0x20000 && c <= 0x2FA1F) // extensions B to F, compatibility supplement
           || (c >= 0x30000 && c <= 0x323AF) // extensions G and H
           || c == 0x3007;                   // 〇
}

void forEachHanRun(std::u32string_view text, const std::function<void(std::u32string_view)>& onRun) {
    std::size_t start = 0;
    while (start < text.size()) {
        while (start < text.size() && !isHanCharacter(text[start])) ++start;
        std::size_t end = start;
        while (end < text.size() && isHanCharacter(text[end])) ++end;
        if (end > start) onRun(text.substr(start, end - start));
        start = end;
    }
}

}  // namespace orvane::tools
