// The translation target: its canonical values "auto", "zh" and "en", the
// aliases that fold into them, and its display label.
#pragma once

#include <string>
#include <string_view>

#include "base/json_reader.h"

namespace orvane::app {

// Trimmed; then, compared in lower case with "_" read as "-":
//   "", "auto", "automatic", "自动"                    -> "auto"
//   "zh", "zh-cn", "cn", "chinese", "中文", "汉语", "普通话" -> "zh"
//   "en", "english", "英文", "英语"                      -> "en"
// Anything else: the trimmed text unchanged (case and "_" kept).
std::string normalizeTranslateTarget(std::string_view value);

// For stored settings: the value's text form, trimmed; the exact spelling
// "English" (what an old build stored for "automatic") reads as "auto";
// everything else through normalizeTranslateTarget. Never throws.
std::string normalizeStoredTranslateTarget(const base::Json& value);

// "中文" for zh, "English" for en, "自动" for everything else.
std::string_view translateTargetLabel(std::string_view value);

}  // namespace orvane::app
