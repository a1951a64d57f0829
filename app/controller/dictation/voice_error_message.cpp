// Error texts for the voice prompt and the overlay.
#include "app/controller/dictation/voice_error_message.h"

#include "app/services/client/api_exception.h"
#include "base/unicode_text.h"
#include "platform/channels/value.h"

namespace orvane::app::controller {
namespace {

// Turns a caught exception or a raw error text into the short Chinese line shown for a failed
// dictation. voiceErrorMessage picks the text by exception type, strips wrapper prefixes where
// only what() is left to read, and passes it to friendlyVoiceErrorMessage. There an ordered list
// of substring rules picks the wording, and text that matches no rule comes back trimmed.
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A missing message or null details is written as the word null: code "x" alone gives
// "PlatformException(x, null, null, null)".
std::string platformExceptionText(const channels::MethodError& error) {
    return "PlatformException(" + error.code + ", " + error.message.value_or("null") + ", " +
           (error.details.isNull() ? std::string("null") : channels::debugText(error.details)) + ", null)";
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// "Exception: x" -> "x"; "PlatformException(code, x..." -> "x...".
std::string withoutExceptionPrefixes(std::string_view text) {
    // 10 and 18 are the lengths of the two prefixes. The outer one goes first, so "Exception:
    // PlatformException(a, b, null, null)" loses both and becomes "b, null, null)".
    if (startsWith(text, "Exception:")) text = base::trimWhitespace(text.substr(10));
    if (startsWith(text, "PlatformException(")) {
        const std::string_view rest = text.substr(18);
        if (const auto comma = rest.find(','); comma != std::string_view::npos)
            text = base::trimWhitespace(rest.substr(comma + 1));
    }
    return std::string(base::trimWhitespace(text));
}

}  // namespace

// A missing message is stored as "", which sends voiceErrorMessage on to what().
HostCallError::HostCallError(const channels::MethodError& error)
    : std::runtime_error(platformExceptionText(error)), code_(error.code), message_(error.message.value_or("")) {}

std::string friendlyVoiceErrorMessage(std::string_view message, std::string_view fallback) {
    const std::string_view trimmed = base::trimWhitespace(message);
    if (trimmed.empty()) return std::string(fallback);
    const std::string lower = base::asciiLowercase(trimmed);
    // The first match wins, so permission wording beats the later rules. "PCM not started" lands
    // here too, through "pcm" with "not start".
    if (contains(trimmed, "麦克风权限") || contains(lower, "microphone permission") ||
        contains(lower, "permission denied") || contains(lower, "not authorized") ||
        (contains(lower, "pcm") && (contains(trimmed, "未启动") || contains(lower, "not start"))))
        return "麦克风权限未开启";
    if (contains(lower, "emptyaudio") || contains(lower, "empty audio")) return "没有录到声音，请在 App 中开始说话后再结束";
    if (contains(trimmed, "AudioCapturer") || contains(trimmed, "1002200012"))
        return "键盘内录音暂不可用，请确认已开启完整体验和麦克风权限后重试";
    return std::string(trimmed);
}

std::string voiceErrorMessage(const std::exception_ptr& error, std::string_view fallback) {
    try {
        // Rethrowing is the way to reach the stored exception's type, so `error` must not be null.
        // HostCallError is caught before std::exception, its base, or its own message would go
        // unread.
        std::rethrow_exception(error);
    } catch (const ApiException& failure) {
        if (!base::trimWhitespace(failure.message()).empty()) return friendlyVoiceErrorMessage(failure.message(), fallback);
        return std::string(fallback);
    } catch (const HostCallError& failure) {
        if (!base::trimWhitespace(failure.message()).empty()) return friendlyVoiceErrorMessage(failure.message(), fallback);
        return friendlyVoiceErrorMessage(withoutExceptionPrefixes(failure.what()), fallback);
    } catch (const std::exception& failure) {
        return friendlyVoiceErrorMessage(withoutExceptionPrefixes(failure.what()), fallback);
    } catch (...) {
        return std::string(fallback);
    }
}

}  // namespace orvane::app::controller
