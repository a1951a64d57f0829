// The no-speech placeholder detector: fixed phrases and two anchored patterns
// checked on the text stripped of white space and punctuation.
#include "app/no_speech_placeholder.h"

#include <array>

#include <QRegularExpression>
#include <QString>

namespace orvane::app {
namespace {

// Longer texts are real dictations that merely mention such a phrase.
constexpr qsizetype kMaxPlaceholderUtf16Units = 160;

// Compared with text that has already lost its blanks and punctuation, so an entry holding a comma
// or a space could never match. The search is a plain substring test, which is why the 换/化 and 您/你
// variants are spelled out.
constexpr std::array<const char*, 8> kPromptEchoPhrases = {
    "请提供您想要转换的口语表达或原始文本", "请提供您想要转化的口语表达或原始文本",
    "请提供想要转换的口语表达或原始文本",   "请提供想要转化的口语表达或原始文本",
    "我将为您转化为自然流畅的书面语",       "我将为您转换为自然流畅的书面语",
    "我将为你转化为自然流畅的书面语",       "我将为你转换为自然流畅的书面语",
};

bool isIgnoredCharacter(QChar c) {
    static constexpr char16_t kPunctuation[] = u"\uFF0C\u3002,.!\uFF01?\uFF1F:\uFF1A\uFF1B;\u201C\u201D\"\u2018\u2019'"
                                               u"\uFF08\uFF09()[]\u3010\u3011\u3001-\u2014";
    // U+FEFF is a format character that isSpace does not count, so a byte order mark needs its own
    // test.
    if (c.isSpace() || c.unicode() == 0xFEFF) return true;
    // The view is built from a pointer and ends at the terminator, so U+0000 does not count as
    // punctuation.
    for (char16_t p : std::u16string_view(kPunctuation)) {
        if (c.unicode() == p) return true;
    }
    return false;
}

QString withoutSpaceAndPunctuation(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (!isIgnoredCharacter(c)) result.append(c);
    }
    return result;
}

bool matchesPlaceholderPattern(const QString& text) {
    // Immutable after construction; QRegularExpression compiles lazily and
    // thread-safely.
    static const QRegularExpression kRequestForInput(
        QStringLiteral("^请(提供|输入|说出|给出|告诉我).*(口语表达|原始文本|文本|内容).*(转化|转换|改写|整理|润色|书面语)"));
    // Only the start is anchored: "未检测到有效的语音" matches, but the same words after other text do not.
    static const QRegularExpression kNothingDetected(
        QStringLiteral("^(没有|未)(检测到|识别到).*(声音|语音|内容|有效输入)"));
    return kRequestForInput.match(text).hasMatch() || kNothingDetected.match(text).hasMatch();
}

}  // namespace

bool looksLikeNoSpeechPlaceholder(std::string_view text) {
    const QString trimmed =
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
    if (trimmed.isEmpty()) return false;
    const QString compact = withoutSpaceAndPunctuation(trimmed);
    // Text of punctuation alone, such as "。。。", is empty by now and is not reported as a
    // placeholder. The limit counts what is left after stripping.
    if (compact.isEmpty() || compact.size() > kMaxPlaceholderUtf16Units) return false;
    for (const char* phrase : kPromptEchoPhrases) {
        if (compact.contains(QString::fromUtf8(phrase))) return true;
    }
    return matchesPlaceholderPattern(compact);
}

}  // namespace orvane::app
