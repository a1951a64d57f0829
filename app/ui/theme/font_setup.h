// The fonts views name and what stands in for them here.
#pragma once

namespace orvane::app::ui {

// The text font the themes name; not installed here, so it falls back to
// kTextFallbackFamily (which also covers CJK).
inline constexpr const char* kTextFontFamily = "SF Pro Text";
inline constexpr const char* kTextFallbackFamily = "Noto Sans CJK SC";
inline constexpr const char* kIconFontFamily = "Material Icons";

// Registers the fallback as the substitute of the text font. Call once after
// the application object exists, before views load.
void installFontFallbacks();

}  // namespace orvane::app::ui
