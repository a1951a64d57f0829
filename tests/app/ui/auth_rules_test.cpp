// The sign-in screens' rules without a window: phone input typed and pasted,
// error texts, the send-code button, the password hint, the brand mark's
// labels and the masked Huawei number.
#include "app/services/client/api_exception.h"
#include "app/services/login/huawei_login_service.h"
#include "app/ui/pages/auth_rules.h"
#include "base/net/network_error.h"
#include "base/qt/with_timeout.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace orvane::app::ui {
namespace {

// Calls the functions that turn input and results into what the sign-in forms show, with plain
// values in and a text or flag out. The phone tests go through two helpers that build the edit a
// keyboard or a paste would make and hand the old and new field to filterPhoneEdit, so text and
// caret are compared together. The rest is mostly tables, whose rows hold UTF-8 literals that the
// test body converts to QString before comparing.
FieldValue atEnd(const QString& text) { return {text, TextSelection::collapsed(static_cast<int>(text.size()))}; }

// Types `typed` one character at a time at the caret, as a keyboard does.
FieldValue typeInto(FieldValue field, const QString& typed) {
    for (const QChar c : typed) {
        // The character is inserted at the caret and nothing is removed, so this helper needs a
        // field with a collapsed selection.
        const int caret = field.selection.extent;
        FieldValue edited{field.text.left(caret) + c + field.text.mid(caret), TextSelection::collapsed(caret + 1)};
        // The filtered field is the starting point of the next keystroke, so a dropped character
        // leaves no trace: typing "1a3" gives 1, 1, 13.
        field = filterPhoneEdit(field, edited);
    }
    return field;
}

// Replaces the selection with `pasted` in one edit.
FieldValue pasteInto(const FieldValue& field, const QString& pasted) {
    const int start = field.selection.start();
    const QString text = field.text.left(start) + pasted + field.text.mid(field.selection.end());
    // The caret is set behind the raw pasted text, before filtering; moving it back over the
    // dropped characters is the filter's work.
    return filterPhoneEdit(field, {text, TextSelection::collapsed(start + static_cast<int>(pasted.size()))});
}

TEST(PhoneInputTest, TypedOrPastedKeepsTheFirstElevenDigits) {
    const QString written = QStringLiteral("139-1234 5678 901");
    // The text holds 14 digits in 17 characters. The first 11 stay and the final 901 goes, whether
    // it comes as 17 edits or as one.
    EXPECT_EQ(typeInto(atEnd(QString()), written), atEnd(QStringLiteral("13912345678")));
    EXPECT_EQ(pasteInto(atEnd(QString()), written), atEnd(QStringLiteral("13912345678")));
    EXPECT_EQ(phoneDigits(written), QStringLiteral("13912345678"));
}

TEST(PhoneInputTest, LettersAndOtherDigitFormsAreDropped) {
    // QChar::isDigit also accepts digits of other scripts, so a filter built on it would fail the
    // check after this one.
    EXPECT_EQ(typeInto(atEnd(QString()), QStringLiteral("1a3b8c")), atEnd(QStringLiteral("138")));
    // Full-width and Arabic-Indic digits are not 0 to 9.
    EXPECT_EQ(phoneDigits(QStringLiteral("１３８٣+86 138")), QStringLiteral("86138"));
    EXPECT_EQ(phoneDigits(QStringLiteral("电话：")), QString());
}

TEST(PhoneInputTest, TheCaretMovesWithTheDigitsKept) {
    // "12|3" with "-4 5" pasted at the caret: the caret follows the two digits kept.
    const FieldValue field{QStringLiteral("123"), TextSelection::collapsed(2)};
    // The raw edit is "12-4 53" with the caret at 2 + 4 = 6. Of the six characters before it 1, 2,
    // 4 and 5 are digits, so the caret ends at 4.
    EXPECT_EQ(pasteInto(field, QStringLiteral("-4 5")), (FieldValue{QStringLiteral("12453"), TextSelection::collapsed(4)}));
}

TEST(PhoneInputTest, AFullNumberIgnoresAnotherTypedDigitButAReplacedSelectionIsCut) {
    const FieldValue full{QStringLiteral("13912345678"), TextSelection::collapsed(3)};
    // Cutting alone would turn 139|12345678 into 13901234567 and push out the last digit. The old
    // field comes back instead, with its caret still at 3.
    EXPECT_EQ(typeInto(full, QStringLiteral("0")), full);
    // The whole number selected and a longer one pasted over it: cut after 11.
    const FieldValue selected{QStringLiteral("13912345678"), TextSelection{0, 11}};
    // The country code is not stripped: 861880000111122 has 15 digits, 86 takes two of the 11
    // places, and 86188000011 is left. The old text was also 11 long, but it was all selected, so
    // the edit is not refused as one into a full field.
    EXPECT_EQ(pasteInto(selected, QStringLiteral("+86 188 0000 1111 22")), atEnd(QStringLiteral("86188000011")));
}

struct CleanErrorCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* kind;
    // A pointer lets one table carry unrelated exception types; the type inside decides how the
    // text is treated.
    std::exception_ptr failure;
    const char* shown;
};

class CleanErrorTest : public ::testing::TestWithParam<CleanErrorCase> {};

TEST_P(CleanErrorTest, ShowsTheFailuresOwnText) {
    EXPECT_EQ(cleanError(GetParam().failure), QString::fromUtf8(GetParam().shown));
}

// The type is judged before the text. An ApiException keeps its message whole, trailing space
// included, and a channel failure is only trimmed. Other failures go through the patterns:
// "PlatformException(E42, 号码不可用, null, null)" loses its opening with the code and its ", null,
// null)" ending. With {a: 1} as details that ending does not match, so the rest of the wrapper
// stays in the text.
INSTANTIATE_TEST_SUITE_P(
    Failures, CleanErrorTest,
    ::testing::Values(
        // A service failure's message exactly, even one shaped like the patterns.
        CleanErrorCase{"service", std::make_exception_ptr(ApiException("账号或密码错误", 401)), "账号或密码错误"},
        CleanErrorCase{"serviceLikeAPattern", std::make_exception_ptr(ApiException("Exception: 原样 ", 400)),
                       "Exception: 原样 "},
        // A channel failure's message, trimmed; a blank one gives nothing.
        CleanErrorCase{"channel", std::make_exception_ptr(HuaweiLoginCallFailed("1001502005", "  网络异常 \n")),
                       "网络异常"},
        CleanErrorCase{"channelBlank", std::make_exception_ptr(HuaweiLoginCallFailed("500", " \t ")), ""},
        CleanErrorCase{"channelShapedLikeAPattern",
                       std::make_exception_ptr(HuaweiLoginCallFailed("x", "Exception: kept")), "Exception: kept"},
        // Anything else by its text, cleaned.
        CleanErrorCase{"exceptionPrefix", std::make_exception_ptr(std::runtime_error("Exception:   发送失败 ")),
                       "发送失败"},
        CleanErrorCase{"platformWrapper",
                       std::make_exception_ptr(std::runtime_error("PlatformException(E42, 号码不可用, null, null)")),
                       "号码不可用"},
        CleanErrorCase{"platformWrapperBlankMessage",
                       std::make_exception_ptr(std::runtime_error("PlatformException(E42, , null, null)")), ""},
        CleanErrorCase{"platformWrapperWithDetails",
                       std::make_exception_ptr(std::runtime_error("PlatformException(E42, 失败, {a: 1}, null)")),
                       "失败, {a: 1}, null)"},
        CleanErrorCase{"patternsOnlyAtTheirEnds",
                       std::make_exception_ptr(std::runtime_error("请求失败 Exception: x, null, null) 了")),
                       "请求失败 Exception: x, null, null) 了"},
        CleanErrorCase{"timeOut", std::make_exception_ptr(base::TimeoutError(std::chrono::seconds(12))),
                       "timed out after 12000 ms"},
        CleanErrorCase{"transport", std::make_exception_ptr(base::NetworkError("Connection refused", 1)),
                       "Connection refused"}),
    [](const auto& info) { return std::string(info.param.kind); });

TEST(CleanErrorTextTest, EachPatternGoesOnceInOrder) {
    // Removing "Exception: " first brings "PlatformException(" to the start of the text, where it
    // can match; taken the other way round, the wrapper's opening would stay.
    EXPECT_EQ(cleanErrorText(QStringLiteral("Exception: PlatformException(c, m, null, null)")), QStringLiteral("m"));
    // One pass only, so a doubled prefix loses its first copy and keeps the second.
    EXPECT_EQ(cleanErrorText(QStringLiteral("Exception: Exception: x")), QStringLiteral("Exception: x"));
    // The ending may have whitespace, even a line break, between its parts. Only the last one is
    // cut, so the ", null,null)" before it remains.
    EXPECT_EQ(cleanErrorText(QStringLiteral("x, null,null),\n null, null)")), QStringLiteral("x, null,null)"));
}

struct CodeButtonCase {
    bool busy;
    int secondsLeft;
    const char* label;
    bool enabled;
};

class CodeButtonTest : public ::testing::TestWithParam<CodeButtonCase> {};

TEST_P(CodeButtonTest, LabelAndTaps) {
    const CodeButtonCase& c = GetParam();
    EXPECT_EQ(codeButtonLabel(c.busy, c.secondsLeft, QStringLiteral("获取验证码")), QString::fromUtf8(c.label));
    EXPECT_EQ(codeButtonEnabled(c.busy, c.secondsLeft), c.enabled);
}

// Busy wins over the countdown: with 42 seconds left the label still reads 发送中. The label handed
// in by the caller appears only when idle at 0, which is also the one state with a live button; at
// 1 it is still off.
INSTANTIATE_TEST_SUITE_P(States, CodeButtonTest,
                         ::testing::Values(CodeButtonCase{true, 0, "发送中", false},
                                           CodeButtonCase{true, 42, "发送中", false},
                                           CodeButtonCase{false, 60, "60秒后重发", false},
                                           CodeButtonCase{false, 59, "59秒后重发", false},
                                           CodeButtonCase{false, 1, "1秒后重发", false},
                                           CodeButtonCase{false, 0, "获取验证码", true}));

TEST(PasswordHintTest, RedBelowEightUnitsGreyFromEight) {
    EXPECT_EQ(passwordHintText(), QStringLiteral("密码至少 8 位，建议包含字母和数字"));
    EXPECT_TRUE(passwordHintIsWarning(QString()));
    // Seven is the last length that warns and eight the first that does not; a null QString counts
    // as length 0.
    EXPECT_TRUE(passwordHintIsWarning(QStringLiteral("1234567")));
    EXPECT_FALSE(passwordHintIsWarning(QStringLiteral("12345678")));
    // Counted in UTF-16 units: three emoji and two letters make eight.
    EXPECT_FALSE(passwordHintIsWarning(QStringLiteral("😀😀😀ab")));
}

struct BrandLabelCase {
    const char* icon;
    const char* hero;
    const char* panel;
};

class BrandMarkLabelTest : public ::testing::TestWithParam<BrandLabelCase> {};

TEST_P(BrandMarkLabelTest, PerIconInHeroAndPanel) {
    const QString icon = QString::fromUtf8(GetParam().icon);
    EXPECT_EQ(heroBrandMarkLabel(icon), QString::fromUtf8(GetParam().hero));
    EXPECT_EQ(panelBrandMarkLabel(icon), QString::fromUtf8(GetParam().panel));
}

// Only the sms row differs between the two places: the hero names the code sign-in, while the
// panel keeps the general account label. The last three icons share that general label in both.
INSTANTIATE_TEST_SUITE_P(Icons, BrandMarkLabelTest,
                         ::testing::Values(BrandLabelCase{"lock_reset", "重置密码图标", "重置密码图标"},
                                           BrandLabelCase{"sms", "验证码登录图标", "账号登录图标"},
                                           BrandLabelCase{"person", "账号登录图标", "账号登录图标"},
                                           BrandLabelCase{"verified_user", "账号登录图标", "账号登录图标"},
                                           BrandLabelCase{"person_remove", "账号登录图标", "账号登录图标"}));

TEST(ReadonlyPhoneValueTest, EmptyIsNotFilledInAndAnythingElseAsHanded) {
    // Only an empty text is replaced. The leading space in the second call comes back, so the
    // value is not trimmed on the way.
    EXPECT_EQ(readonlyPhoneValue(QString()), QStringLiteral("未填写"));
    EXPECT_EQ(readonlyPhoneValue(QStringLiteral(" 13800138000")), QStringLiteral(" 13800138000"));
}

struct MaskCase {
    const char* given;
    const char* shown;
};

class MaskHuaweiPhoneTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskHuaweiPhoneTest, Masks) {
    EXPECT_EQ(maskHuaweiPhone(QString::fromUtf8(GetParam().given)), QString::fromUtf8(GetParam().shown));
}

// The mask is the first three characters, six stars and the last two. 8613800138000 is first cut
// to its last 11 digits, 13800138000, and gives 138******00. Seven characters are the shortest
// text that gets masked, and the six stars are fixed, so they do not tell the length. In the last
// row a cut after three UTF-16 units would split the emoji's surrogate pair, which is why whole
// characters are counted.
INSTANTIATE_TEST_SUITE_P(
    Numbers, MaskHuaweiPhoneTest,
    ::testing::Values(MaskCase{"138****5678", "138****5678"},     // already masked: unchanged
                      MaskCase{"*", "*"},
                      MaskCase{"8613800138000", "138******00"},   // 13 digits with a prefix: last 11
                      MaskCase{"+86 138-0013-8000", "138******00"},
                      MaskCase{"13800138000", "138******00"},     // 11 digits
                      MaskCase{"123456", "123456"},               // 6 characters or fewer: unchanged
                      MaskCase{"abc", "abc"},
                      MaskCase{"1234567", "123******67"},         // longer without 11 digits
                      MaskCase{"华为账号用户甲", "华为账******户甲"},
                      MaskCase{"ab😀cd😀ef", "ab😀******ef"}));  // a pair counts as one character

TEST(ShownHuaweiPhoneTest, AnonymousNumberFirstThenStoredThenNothing) {
    // The anonymous number wins although a stored one exists; it is trimmed and, having stars
    // already, is not masked again.
    EXPECT_EQ(shownHuaweiPhone(QStringLiteral(" 139****0000 "), QStringLiteral("13800138000")),
              QStringLiteral("139****0000"));
    // Two spaces count as no number, so the stored one is used: trimmed first, then masked.
    EXPECT_EQ(shownHuaweiPhone(QStringLiteral("  "), QStringLiteral(" 13800138000 ")), QStringLiteral("138******00"));
    // With both blank the result is empty, not a placeholder text.
    EXPECT_EQ(shownHuaweiPhone(QString(), QStringLiteral(" ")), QString());
}

}  // namespace
}  // namespace orvane::app::ui
