// The UI state's getters, the keyboard record test, the derived keyboard flag
// and the view enumerations' names.
#include "app/ui/state/app_ui_state.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane::app::ui {
namespace {


AudioInputDeviceOption device(std::string id, std::string name) { return {std::move(id), std::move(name)}; }

AuthSession signedIn(AppUser user) {
    AuthSession session;
    session.accessToken = "token";
    session.user = std::move(user);
    return session;
}

// --- compact device names --------------------------------------------------

struct CompactCase {
    // Used as the test name suffix, so it must be unique in the suite and hold only letters,
    // digits or underscores.
    const char* name;
    QString input;
    QString shown;
};

// Each case runs as a test of its own, so one wrong label does not hide the results of the others.
class CompactMicrophoneLabelTest : public ::testing::TestWithParam<CompactCase> {};

TEST_P(CompactMicrophoneLabelTest, TrimsJoinsSpacesAndCutsLongNames) {
    EXPECT_EQ(compactMicrophoneLabel(GetParam().input), GetParam().shown);
}

// The 26 capitals plus "ab" make 28 units, the longest name that is shown whole.
const QString k28 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZab");
// One unit over the limit. It is cut to 25 units plus three dots, which is 28 again. Building it
// from k28 works because globals in one file are initialised in the order they are defined.
const QString k29 = k28 + QStringLiteral("c");
// 24 units, then a pair that would be cut in half at 25.
const QString kPairAt25 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX") + QStringLiteral("😀") + QStringLiteral("tail");
// 23 units, then a pair ending exactly at 25.
const QString kPairEndsAt25 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVW") + QStringLiteral("😀") + QStringLiteral("tailtail");

// Whitespace is trimmed and joined before the length is measured: the name with four inner spaces
// has 30 units as given but 27 once joined, so it stays whole. Both emoji names are over 28 units,
// at 30 and 33. A cut at 25 would split the first pair, so only 24 units are kept there. The
// second pair fills units 24 and 25 and stays.
INSTANTIATE_TEST_SUITE_P(
    Names, CompactMicrophoneLabelTest,
    ::testing::Values(CompactCase{"Blank", QStringLiteral(" \t\n "), QStringLiteral("")},
                      CompactCase{"TabsAndDoubleSpaces", QStringLiteral("  MacBook\tPro  麦克风 \n"), QStringLiteral("MacBook Pro 麦克风")},
                      CompactCase{"TwentyEightWhole", k28, k28},
                      CompactCase{"TwentyNineCut", k29, k28.left(25) + QStringLiteral("...")},
                      CompactCase{"LengthCountedAfterJoining", QStringLiteral("ABCDEFGHIJ    KLMNOPQRSTUVWXYZ"), QStringLiteral("ABCDEFGHIJ KLMNOPQRSTUVWXYZ")},
                      CompactCase{"PairAtTheCutStaysWhole", kPairAt25, kPairAt25.left(24) + QStringLiteral("...")},
                      CompactCase{"PairBeforeTheCutKept", kPairEndsAt25, kPairEndsAt25.left(25) + QStringLiteral("...")}),
    [](const auto& info) { return std::string(info.param.name); });

// --- microphoneSelectionLabel / Status --------------------------------------

struct MicrophoneCase {
    const char* name;
    // The id as stored in the settings. A blank one, even if it is only spaces, means automatic
    // choice.
    std::string chosenId;
    // The name saved along with the id, shown only when a chosen device is no longer listed.
    std::string storedLabel;
    // The order matters: automatic choice names the first device, and the first of two equal ids
    // wins.
    std::vector<AudioInputDeviceOption> listed;
    QString label;
};

class MicrophoneSelectionLabelTest : public ::testing::TestWithParam<MicrophoneCase> {};

// The label depends on three inputs: the stored id, the stored name and the current device list.
// Each case sets all three on a fresh state, so nothing carries over between cases.
TEST_P(MicrophoneSelectionLabelTest, ChosenDeviceElseAutomatic) {
    AppUiState state;
    state.settings.microphoneDeviceId = GetParam().chosenId;
    state.settings.microphoneDeviceLabel = GetParam().storedLabel;
    state.microphoneOptions = GetParam().listed;
    EXPECT_EQ(state.microphoneSelectionLabel(), GetParam().label);
}

// With " usb-2 " the id is trimmed, the first of the two matching devices is taken, and its listed
// name beats the stored one. "USB-1" does not match "usb-1", so case counts and the stored label
// is shown. A blank id ignores the stored label and does not select the device whose id is empty.
// If the first device has a blank name, the label has no brackets at all, and the second device is
// not tried. Names inside the brackets are compacted too: 29 letters become 25 and three dots.
INSTANTIATE_TEST_SUITE_P(
    States, MicrophoneSelectionLabelTest,
    ::testing::Values(
        MicrophoneCase{"ChosenAndListed", " usb-2 ", "旧名字",
                       {device("usb-1", "内建"), device("usb-2", " USB  麦克风 "), device("usb-2", "第二个")},
                       QStringLiteral("USB 麦克风")},
        MicrophoneCase{"ChosenGoneShowsStoredLabel", "usb-9", "  Blue\tYeti  ", {device("usb-1", "内建")}, QStringLiteral("Blue Yeti")},
        MicrophoneCase{"ChosenGoneWithoutLabel", "usb-9", " ", {device("usb-1", "内建")}, QStringLiteral("已选择麦克风")},
        MicrophoneCase{"ChosenMatchesOnlyExactly", "USB-1", "存的", {device("usb-1", "内建")}, QStringLiteral("存的")},
        MicrophoneCase{"BlankIdIsAutomatic", "  ", "存的", {device("", "默认"), device("a", "外接")},
                       QStringLiteral("自动检测（默认）")},
        MicrophoneCase{"AutomaticWithoutDevices", "", "存的", {}, QStringLiteral("自动检测")},
        MicrophoneCase{"AutomaticWithBlankName", "", "", {device("a", " \t "), device("b", "外接")}, QStringLiteral("自动检测")},
        MicrophoneCase{"AutomaticCompactsTheName", "", "",
                       {device("a", "ABCDEFGHIJKLMNOPQRSTUVWXYZabc")}, QStringLiteral("自动检测（ABCDEFGHIJKLMNOPQRSTUVWXY...）")}),
    [](const auto& info) { return std::string(info.param.name); });

// One state goes through the cases in turn. The order of the steps shows the priority: loading is
// switched on while three devices are listed and hides their count, then still wins once the list
// is empty.
TEST(MicrophoneSelectionStatusTest, LoadingElseEmptyElseCount) {
    AppUiState state;
    EXPECT_EQ(state.microphoneSelectionStatus(), QStringLiteral("未检测到设备"));
    state.microphoneOptions = {device("a", "1"), device("b", "2"), device("c", "3")};
    EXPECT_EQ(state.microphoneSelectionStatus(), QStringLiteral("3 个可用设备"));
    state.microphonesLoading = true;
    EXPECT_EQ(state.microphoneSelectionStatus(), QStringLiteral("正在检测"));
    state.microphoneOptions.clear();
    EXPECT_EQ(state.microphoneSelectionStatus(), QStringLiteral("正在检测"));
}

// --- profileTitle ---------------------------------------------------------

struct ProfileCase {
    const char* name;
    QString nickname;
    // An empty optional means signed out. A session whose user has no names still counts as signed
    // in and gets a different title.
    std::optional<AuthSession> session;
    QString title;
};

// The cases differ in two inputs only, the nickname and the session, and the rest of the state
// keeps its defaults.
class ProfileTitleTest : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileTitleTest, NicknameElseSignInElseAccountTitle) {
    AppUiState state;
    state.profileNickname = GetParam().nickname;
    state.session = GetParam().session;
    EXPECT_EQ(state.profileTitle(), GetParam().title);
}

// A nickname wins whether or not there is a session, and a blank one counts as missing. Without
// it, a signed-in user is titled by the first usable account name: a display name of one space is
// passed over and " 138 " gives "138". User fields not named in a case keep their defaults. The
// winning text is trimmed in each case that has outer spaces.
INSTANTIATE_TEST_SUITE_P(
    States, ProfileTitleTest,
    ::testing::Values(ProfileCase{"SignedOut", QStringLiteral(""), std::nullopt, QStringLiteral("本地")},
                      ProfileCase{"BlankNicknameSignedOut", QStringLiteral("  \t"), std::nullopt, QStringLiteral("本地")},
                      ProfileCase{"NicknameWins", QStringLiteral(" 小林 "), signedIn({.displayName = "林"}), QStringLiteral("小林")},
                      ProfileCase{"NicknameSignedOut", QStringLiteral("小林"), std::nullopt, QStringLiteral("小林")},
                      ProfileCase{"DisplayName", QStringLiteral(""), signedIn({.phone = "138", .displayName = " 林 "}), QStringLiteral("林")},
                      ProfileCase{"Phone", QStringLiteral(""), signedIn({.phone = " 138 ", .displayName = " "}), QStringLiteral("138")},
                      ProfileCase{"UsernameTrimmed", QStringLiteral(""), signedIn({.username = " lin "}), QStringLiteral("lin")},
                      ProfileCase{"NoNameAtAll", QStringLiteral(""), signedIn({}), QStringLiteral("已登录")}),
    [](const auto& info) { return std::string(info.param.name); });

// --- voice shortcut labels --------------------------------------------------

MacosVoiceShortcutConfig shortcut(std::string label) {
    // Only the label is set, as it is the one field these tests depend on. The rest of the config
    // keeps its defaults.
    MacosVoiceShortcutConfig config;
    config.label = std::move(label);
    return config;
}

// The work is split in two: voiceShortcutLabelsFrom trims labels and drops blank ones, and the
// getter then names the first label left. Two blank shortcuts therefore give an empty list and the
// same "unset" text as no shortcuts at all. In the last step the empty label is skipped, so the
// second shortcut becomes the primary one, and its inner space is kept.
TEST(PrimaryVoiceShortcutLabelTest, FirstNonBlankLabelElseUnset) {
    AppUiState state;
    EXPECT_EQ(state.primaryVoiceShortcutLabel(), QStringLiteral("未设置"));
    state.voiceShortcutLabels = voiceShortcutLabelsFrom({shortcut(" "), shortcut("\t")});
    EXPECT_TRUE(state.voiceShortcutLabels.isEmpty());
    EXPECT_EQ(state.primaryVoiceShortcutLabel(), QStringLiteral("未设置"));
    state.voiceShortcutLabels = voiceShortcutLabelsFrom({shortcut(""), shortcut(" ⌃⌥ Space "), shortcut("F5")});
    EXPECT_EQ(state.voiceShortcutLabels, (QStringList{QStringLiteral("⌃⌥ Space"), QStringLiteral("F5")}));
    EXPECT_EQ(state.primaryVoiceShortcutLabel(), QStringLiteral("⌃⌥ Space"));
}

// --- isPlainKeyboardInputHistory ------------------------------------------

struct KeyboardRecordCase {
    const char* name;
    std::string provider;
    std::string profileName;
    // The expected answer: true when the record counts as plain keyboard input, not dictation.
    bool plain;
};

class PlainKeyboardInputHistoryTest : public ::testing::TestWithParam<KeyboardRecordCase> {};

// There are two ways to qualify. A keyboard provider is enough by itself, whatever the title.
// Otherwise the keyboard title is needed, together with a provider that is empty or only names a
// platform.
TEST_P(PlainKeyboardInputHistoryTest, KeyboardProvidersOrKeyboardTitleWithBareProvider) {
    DictationHistory record;
    record.provider = GetParam().provider;
    record.profileName = GetParam().profileName;
    EXPECT_EQ(isPlainKeyboardInputHistory(record), GetParam().plain);
}

// Providers are compared trimmed and without regard to case, so "  FLUTTER-KEYBOARD " passes. The
// comparison covers the whole word, so "ios-keyboard-x" fails. The keyboard title helps an empty
// provider, " Flutter " or "ohos", but not "mock" or "ohos-system-asr", which name a source of
// their own. A bare "ios" without the title is not enough either.
INSTANTIATE_TEST_SUITE_P(
    Records, PlainKeyboardInputHistoryTest,
    ::testing::Values(KeyboardRecordCase{"CapitalsAndSpaces", "  FLUTTER-KEYBOARD ", "General", true},
                      KeyboardRecordCase{"Ios", "ios-keyboard", "General", true},
                      KeyboardRecordCase{"Android", "android-keyboard", "", true},
                      KeyboardRecordCase{"Ohos", "ohos-keyboard", "键盘输入", true},
                      KeyboardRecordCase{"TitleWithMock", "mock", "键盘输入", false},
                      KeyboardRecordCase{"TitleWithEmptyProvider", "", " 键盘输入 ", true},
                      KeyboardRecordCase{"TitleWithPlatform", " Flutter ", "键盘输入", true},
                      KeyboardRecordCase{"TitleWithOhos", "ohos", "键盘输入", true},
                      KeyboardRecordCase{"PlatformWithoutTitle", "ios", "General", false},
                      KeyboardRecordCase{"SystemRecogniser", "ohos-system-asr", "键盘输入", false},
                      KeyboardRecordCase{"KeyboardInsideAWord", "ios-keyboard-x", "General", false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- temporaryEnglishFullKeyboard -----------------------------------------

TEST(TemporaryEnglishFullKeyboardTest, OnlyFullEnglishBorrowedFromNineKey) {
    // The loops cover every combination: 6 pads, 2 languages and 6 typing pads make 72, of which
    // exactly one is expected to be true. The casts rely on enum values that run from 0 without
    // gaps up to the count.
    for (int pad = 0; pad < kMobilePadModeCount; ++pad) {
        for (int language = 0; language < kKeyboardLanguageCount; ++language) {
            for (int typing = 0; typing < kMobilePadModeCount; ++typing) {
                const auto padMode = static_cast<MobilePadMode>(pad);
                const auto keyboardLanguage = static_cast<KeyboardLanguage>(language);
                const auto typingPad = static_cast<MobilePadMode>(typing);
                const bool expected = padMode == MobilePadMode::full && keyboardLanguage == KeyboardLanguage::english &&
                                      typingPad == MobilePadMode::nineGrid;
                EXPECT_EQ(temporaryEnglishFullKeyboardFor(padMode, keyboardLanguage, typingPad), expected)
                    << mobilePadModeName(padMode) << " " << keyboardLanguageName(keyboardLanguage) << " "
                    << mobilePadModeName(typingPad);
            }
        }
    }
    // These two combinations are also part of the loops. Here the result is written out, so it
    // does not depend on the formula above.
    EXPECT_FALSE(temporaryEnglishFullKeyboardFor(MobilePadMode::nineGrid, KeyboardLanguage::english,
                                                 MobilePadMode::nineGrid));
    EXPECT_FALSE(temporaryEnglishFullKeyboardFor(MobilePadMode::nineGrid, KeyboardLanguage::chinese,
                                                 MobilePadMode::nineGrid));
}

// --- enumeration names --------------------------------------------------------

template <typename Enum>
void expectNamesRoundTrip(int count, std::string_view (*name)(Enum), std::optional<Enum> (*fromName)(std::string_view),
                          const std::vector<std::string_view>& expectedOrder) {
    // A wrong count stops the helper here, before the loop could index past the end of
    // expectedOrder. ASSERT returns from this helper only, so the caller goes on to its next
    // enumeration.
    ASSERT_EQ(static_cast<std::size_t>(count), expectedOrder.size());
    for (int index = 0; index < count; ++index) {
        const auto value = static_cast<Enum>(index);
        EXPECT_EQ(name(value), expectedOrder[static_cast<std::size_t>(index)]);
        // An empty optional never equals a value, so a name that cannot be read back fails here as
        // well.
        EXPECT_EQ(fromName(name(value)), value) << name(value);
    }
    EXPECT_EQ(fromName(""), std::nullopt);
    // Names must match exactly: for the tabs, "home " with a space and "Mine" with a capital are
    // both rejected. The joined string is a temporary, but it lives until the call has returned.
    EXPECT_EQ(fromName(std::string(expectedOrder.front()) + " "), std::nullopt);
    std::string capitalised(expectedOrder.back());
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    capitalised[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capitalised[0])));
    EXPECT_EQ(fromName(capitalised), std::nullopt);
}

TEST(UiEnumerationNamesTest, OrdersAndNamesRoundTrip) {
    // The lists fix the numeric order as well as the spelling. Reordering an enumeration, or
    // adding a value to it, fails here until its list is changed to match.
    expectNamesRoundTrip<AppTab>(kAppTabCount, appTabName, appTabFromName, {"home", "records", "voice", "tools", "mine"});
    expectNamesRoundTrip<MobilePadMode>(kMobilePadModeCount, mobilePadModeName, mobilePadModeFromName,
                                        {"voice", "full", "nineGrid", "wubi", "number", "symbol"});
    expectNamesRoundTrip<KeyboardPage>(kKeyboardPageCount, keyboardPageName, keyboardPageFromName,
                                       {"letters", "numbers", "symbols", "phrases"});
    expectNamesRoundTrip<KeyboardLanguage>(kKeyboardLanguageCount, keyboardLanguageName, keyboardLanguageFromName,
                                           {"chinese", "english"});
    // This count is cast to the int that the helper takes. The list holds 24 names.
    expectNamesRoundTrip<ToolAction>(
        static_cast<int>(kToolActionCount), toolActionName, toolActionFromName,
        {"allTools", "toolFilter", "roles", "translate", "simultaneousInterpretation", "voiceNote", "meetingMinutes",
         "todoExtraction", "summary", "history", "searchRecords", "phrases", "readingPractice",
         "pronunciationAssessment", "vocabulary", "translationHistory", "roleWarmReply", "roleCustomerService",
         "roleMoments", "roleXiaohongshu", "roleEmail", "roleWorkReport", "roleVideoScript", "roleCommandExpert"});
}

// The defaults are pinned because other tests here start from a fresh state and set only what they
// need.
TEST(UiStateDefaultsTest, TheDefaultStateIsSignedOutOnHomeWithTheVoicePad) {
    const AppUiState state;
    EXPECT_EQ(state.tab, AppTab::home);
    EXPECT_EQ(state.keyboard.padMode, MobilePadMode::voice);
    // The pad on show and the pad for typing are separate fields with different defaults, voice
    // and full.
    EXPECT_EQ(state.keyboard.typingPadMode, MobilePadMode::full);
    EXPECT_FALSE(state.session.has_value());
    // The default quota must equal the one built for a signed-out user, in line with the missing
    // session above.
    EXPECT_EQ(state.usageQuota, UsageQuotaStatus::localDefault(SignInState::signedOut));
    EXPECT_EQ(state.inputController, nullptr);
    EXPECT_EQ(state.profileTitle(), QStringLiteral("本地"));
    EXPECT_EQ(state.microphoneSelectionLabel(), QStringLiteral("自动检测"));
}

}  // namespace
}  // namespace orvane::app::ui
