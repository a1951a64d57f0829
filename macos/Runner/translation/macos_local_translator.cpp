// The refusals, the pair choice and the hop back to the main thread.
#include "macos/Runner/translation/macos_local_translator.h"

#include "base/unicode_text.h"
#include "base/utf8_decoder.h"
#include "platform/channels/macos_shortcuts_channel.h"

#include <QString>

#include <array>
#include <atomic>
#include <memory>
#include <utility>

namespace orvane::host {
namespace {

using channels::ValueMap;

// One block of code points and the language it stands for; both ends are included.
struct ScriptRange {
    char32_t first;
    char32_t last;
    const char* id;
};

// Tested in this order; the first scalar in any range decides.
constexpr std::array kScriptRanges{
    ScriptRange{0x0E00, 0x0E7F, "th"},   ScriptRange{0x3040, 0x30FF, "ja"},   ScriptRange{0x31F0, 0x31FF, "ja"},
    ScriptRange{0xAC00, 0xD7AF, "ko"},   ScriptRange{0x1100, 0x11FF, "ko"},   ScriptRange{0x3130, 0x318F, "ko"},
    ScriptRange{0x20000, 0x2FA1F, "zh"}, ScriptRange{0x3400, 0x4DBF, "zh"},   ScriptRange{0x4E00, 0x9FFF, "zh"},
    ScriptRange{U'A', U'Z', "en"},       ScriptRange{U'a', U'z', "en"},
};

// The aliases are lower-case and matched whole, so a caller must trim and lower-case the target
// first.
struct TargetAlias {
    std::string_view alias;
    std::string_view id;
};

constexpr std::array kTargetAliases{
    TargetAlias{"zh", "zh"},      TargetAlias{"zh-cn", "zh"},  TargetAlias{"zh-hans", "zh"}, TargetAlias{"chinese", "zh"},
    TargetAlias{"中文", "zh"},    TargetAlias{"en", "en"},     TargetAlias{"english", "en"}, TargetAlias{"ja", "ja"},
    TargetAlias{"japanese", "ja"}, TargetAlias{"日语", "ja"},   TargetAlias{"ko", "ko"},      TargetAlias{"korean", "ko"},
    TargetAlias{"韩语", "ko"},    TargetAlias{"th", "th"},     TargetAlias{"thai", "th"},    TargetAlias{"泰语", "th"},
};

// Shared by the service's callback and the posted task, so the completion lives until the last of
// them is gone. The flag is atomic because the service answers off the main thread.
struct PendingTranslation {
    explicit PendingTranslation(MapCompletion completion) : completion(std::move(completion)) {}
    MapCompletion completion;
    std::atomic<bool> answered{false};
};

// Holds language ids such as "zh", not the system's identifiers; language() converts them when the
// service is called.
struct LanguagePair {
    std::string source;
    std::string target;
};

// The two sides always differ. With "auto", English goes to Chinese, and any other text, including
// text with no detected language, is taken as Chinese going to English.
LanguagePair choosePair(const std::optional<std::string>& source, const std::string& target) {
    if (target == "auto") return source == "en" ? LanguagePair{"en", "zh"} : LanguagePair{"zh", "en"};
    if (source && *source != target) return {*source, target};
    // Reached when the source is unknown or equals the target. "hello" with target "en" gives zh
    // to en; Chinese text with target "zh" gives en to zh.
    return {target == "zh" ? "en" : "zh", target};
}

// The fallback serves only absent text. A blank target becomes an empty string, which
// normalizeTargetId also turns into "auto".
std::string trimmedOr(const std::optional<std::string>& text, std::string_view fallback) {
    return std::string(base::trimWhitespace(text ? std::string_view(*text) : fallback));
}

// An error answers with its message. A blank translation also counts as not translated, but keeps
// the text, provider and language keys and has no message.
ValueMap answerFor(translation::TranslationOutcome outcome, const std::string& targetId) {
    if (auto* error = std::get_if<translation::TranslationError>(&outcome)) {
        return {{"translated", false}, {"message", std::move(error->localizedDescription)}};
    }
    const std::string text(base::trimWhitespace(std::get<std::string>(outcome)));
    return {{"translated", !text.empty()},
            {"text", text},
            {"provider", std::string(MacosLocalTranslator::kProvider)},
            {"language", targetId}};
}

}  // namespace

MacosLocalTranslator::MacosLocalTranslator(const system_info::SystemInfo& systemInfo,
                                           translation::TranslationService& service, base::MainThreadPoster& mainThread)
    : systemInfo_(systemInfo), service_(service), mainThread_(mainThread) {}

// The first matching letter decides, not the majority: "12 かな漢字" is "ja", while "漢字かな" is "zh".
// Digits, spaces and punctuation outside the ranges are passed over.
std::optional<std::string> MacosLocalTranslator::detectedSourceId(std::string_view text) {
    std::size_t offset = 0;
    while (offset < text.size()) {
        const auto decoded = base::decodeUtf8At(text, offset);
        // A malformed byte is skipped alone, so the loop always advances and later letters still
        // count.
        offset += decoded ? decoded->length : 1;
        if (!decoded) continue;
        for (const ScriptRange& range : kScriptRanges) {
            if (decoded->value >= range.first && decoded->value <= range.last) return std::string(range.id);
        }
    }
    return std::nullopt;
}

std::string MacosLocalTranslator::normalizeTargetId(std::string_view target) {
    for (const TargetAlias& alias : kTargetAliases) {
        if (alias.alias == target) return std::string(alias.id);
    }
    // Whatever is not listed, such as "fr" or "auto" itself, leaves the choice to choosePair.
    return "auto";
}

std::string MacosLocalTranslator::language(std::string_view id) {
    if (id == "zh") return "zh-Hans";
    if (id == "ja" || id == "ko" || id == "th") return std::string(id);
    return "en";
}

// Checks for refusals, picks the pair and hands the text to the service, whose answer comes back
// through the pending object.
void MacosLocalTranslator::translate(const ValueMap& arguments, MapCompletion completion) {
    const channels::macos_shortcuts::TranslateArguments asked =
        channels::macos_shortcuts::TranslateArguments::decode(channels::Value(arguments)).value;
    std::string text(base::trimWhitespace(asked.text));
    // Lower-casing lets "ZH-Hans" match the alias "zh-hans".
    const std::string target = QString::fromStdString(trimmedOr(asked.target, "auto")).toLower().toStdString();
    // Refusals complete before this call returns, and nothing is posted. Empty text is tested
    // first, so it gets its own message even where translation is unavailable.
    if (text.empty()) return completion({{"translated", false}, {"message", "没有可翻译的文字"}});
    if (!system_info::hasOnDeviceTranslation(systemInfo_)) {
        return completion({{"translated", false}, {"message", "本地翻译暂不可用"}});
    }
    // "Hello" without a target is detected as "en" and becomes en to zh; the service is asked for
    // "en" and "zh-Hans", while the answer reports "zh".
    const LanguagePair pair = choosePair(detectedSourceId(text), normalizeTargetId(target));
    // The service answers on its own thread; the answer hops to the main
    // thread and carries only what it needs, so it does not depend on this
    // translator still being there.
    // A service that answers twice still completes the call once.
    base::MainThreadPoster* mainThread = &mainThread_;
    auto pending = std::make_shared<PendingTranslation>(std::move(completion));
    service_.translate(std::move(text), language(pair.source), language(pair.target),
                       [mainThread, pending, targetId = pair.target](translation::TranslationOutcome outcome) {
                           // exchange() sets the flag and returns its old value in one step, so
                           // just the first answer goes on, even if two arrive together.
                           if (pending->answered.exchange(true)) return;
                           // The poster is held by plain pointer, so it must outlive the service's
                           // last answer. The task is mutable so that the outcome can be moved
                           // out.
                           mainThread->post([pending, targetId, outcome = std::move(outcome)]() mutable {
                               pending->completion(answerFor(std::move(outcome), targetId));
                           });
                       });
}

}  // namespace orvane::host
