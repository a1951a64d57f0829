// Manifest parsing and the environment's weights, as case tables.
#include "macos/DizadUzazar/engine/prepare/lexicon_manifest.h"

#include <gtest/gtest.h>

#include "macos/DizadUzazar/engine/prepare/engine_settings.h"
#include "macos/DizadUzazar/engine/prepare/resource_locator.h"
#include "tests/macos/DizadUzazar/engine/support/fixture_lexicon.h"

namespace orvane::engine {
namespace {

// The name becomes the suffix of the generated test's name, so it must be unique and made of
// letters and digits.
struct ManifestCase {
    const char* name;
    std::string text;
    std::map<std::string, std::string> values;
};

class ManifestParseTest : public ::testing::TestWithParam<ManifestCase> {};

TEST_P(ManifestParseTest, GivesTheKeysAndValues) {
    // Whole maps are compared, so a stray key from a badly split line fails just as a missing one
    // does.
    EXPECT_EQ(LexiconManifest::parse(GetParam().text).values(), GetParam().values);
}

// Placed ahead of the suite that copies it: objects at namespace scope in one source file are
// initialised in the order they are defined.
const std::map<std::string, std::string> kTwoKeys{{"a", "1"}, {"b", "2"}};

// A line is cut at the first equals sign after any leading ones, so k=v=w== keeps v=w== as its
// value. A line without a key or without a value adds nothing, as k= and j show. Nothing is
// trimmed, so blanks become part of key and value. Empty lines do not matter, which also covers
// the gap inside a CR LF pair.
INSTANTIATE_TEST_SUITE_P(
    Lines, ManifestParseTest,
    ::testing::Values(
        ManifestCase{"LineFeed", "a=1\nb=2", kTwoKeys}, ManifestCase{"CarriageReturn", "a=1\rb=2", kTwoKeys},
        ManifestCase{"CarriageReturnLineFeed", "a=1\r\nb=2\r\n", kTwoKeys},
        ManifestCase{"VerticalTab", "a=1\vb=2", kTwoKeys}, ManifestCase{"FormFeed", "a=1\fb=2", kTwoKeys},
        ManifestCase{"NextLine", "a=1\u0085b=2", kTwoKeys}, ManifestCase{"LineSeparator", "a=1\u2028b=2", kTwoKeys},
        ManifestCase{"ParagraphSeparator", "a=1\u2029b=2", kTwoKeys},
        ManifestCase{"EmptyLinesSkipped", "\n\na=1\n\r\n\nb=2\n\n", kTwoKeys},
        ManifestCase{"EqualsSignsBelongToTheValue", "k=v=w==", {{"k", "v=w=="}}},
        ManifestCase{"LeadingEqualsSignsSkipped", "==k=v", {{"k", "v"}}},
        ManifestCase{"BlanksAreKept", " k = v ", {{" k ", " v "}}},
        ManifestCase{"EmptyValueIgnored", "k=\nj", {}},
        ManifestCase{"OnlyEqualsSigns", "===", {}},
        ManifestCase{"RepeatedKeyLastWins", "k=1\nk=2", {{"k", "2"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LexiconManifest, SizeIsComparedAsText) {
    const std::string digest(64, 'a');
    const auto manifest = [&](const std::string& size) {
        // Only the size varies between manifests; the digest stays the same, so a refusal below
        // has one possible cause.
        return LexiconManifest::parse("sha256=" + digest + "\nsize=" + size);
    };
    EXPECT_TRUE(manifest("123").matchesFile(digest, 123));
    // 0123 and +123 equal 123 as numbers but are refused, because the manifest's text has to be
    // exactly the decimal form of the file's size.
    EXPECT_FALSE(manifest("0123").matchesFile(digest, 123));
    EXPECT_FALSE(manifest("+123").matchesFile(digest, 123));
    // A matching size is not enough; the digest has to agree too.
    EXPECT_FALSE(manifest("123").matchesFile(std::string(64, 'b'), 123));
}

TEST(LexiconManifest, EntryCountParsesAWholeSignedInteger) {
    const auto count = [](const std::string& text) { return LexiconManifest::parse("entry_count=" + text).entryCount(); };
    EXPECT_EQ(count("31"), 31);
    // Unlike the size, the entry count is parsed as a number, so a leading plus sign is accepted.
    EXPECT_EQ(count("+31"), 31);
    EXPECT_EQ(count("-31"), -31);
    // The number must use up the whole text: a trailing blank already spoils it, and no partial 31
    // is returned.
    EXPECT_EQ(count("31 "), std::nullopt);
    EXPECT_EQ(count("3x"), std::nullopt);
    EXPECT_EQ(count("+-3"), std::nullopt);
    // Twenty nines exceed even an unsigned 64-bit integer. Overflow gives no value, neither a
    // clamped nor a wrapped one.
    EXPECT_EQ(count("99999999999999999999"), std::nullopt);
}

struct SettingCase {
    const char* name;
    // No value means the variable is not set at all, which is a different case from one set to an
    // empty text.
    std::optional<std::string> text;
    double expected;
};

class WordPenaltyTest : public ::testing::TestWithParam<SettingCase> {};

TEST_P(WordPenaltyTest, ReadsTheWholeTextAsANumberOrKeepsTheDefault) {
    testing::FixedEnvironment environment;
    // Setting the variable only when the case has a text keeps Missing apart from Empty, although
    // both end at the default.
    if (GetParam().text) environment.set("ORVANE_PINYIN_WORD_PENALTY", *GetParam().text);
    // A second setting with a valid text shows that a malformed penalty falls back alone and does
    // not reset its neighbours.
    environment.set("ORVANE_PINYIN_LEXICAL_CONTEXT", "0.55");
    const auto settings = EngineSettings::fromEnvironment(environment);
    EXPECT_EQ(settings.wordPenalty, GetParam().expected);
    EXPECT_EQ(settings.lexicalContextWeight, 0.55);
    // This weight is never set here, so it shows its default of 0.
    EXPECT_EQ(settings.initialsContextWeight, 0);
}

// A number followed or preceded by anything else is refused as a whole: 12px and a blank before 12
// give the default 20, not 12. Signs and exponents are part of a number, so -3.5 and 1e2 are
// taken.
INSTANTIATE_TEST_SUITE_P(Texts, WordPenaltyTest,
                         ::testing::Values(SettingCase{"Missing", std::nullopt, 20},
                                           SettingCase{"NotANumber", "heavy", 20},
                                           SettingCase{"TrailingText", "12px", 20},
                                           SettingCase{"LeadingBlank", " 12", 20}, SettingCase{"Empty", "", 20},
                                           SettingCase{"Negative", "-3.5", -3.5},
                                           SettingCase{"Exponent", "1e2", 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResourceLocator, RelativeResourceFolderIsTakenFromTheCurrentFolder) {
    testing::FixedEnvironment environment;
    environment.set("ORVANE_PINYIN_RESOURCE_DIR", "lexicon/here");
    // The expected path is built from the current folder at run time, so the test does not depend
    // on where it is started.
    EXPECT_EQ(resourceDirectory(environment), std::filesystem::current_path() / "lexicon/here");
    // The caches folder is derived from HOME; without that variable there is no answer, and no
    // fallback folder is made up.
    EXPECT_EQ(userCachesDirectory(environment), std::nullopt);
    environment.set("HOME", "/home/someone");
    EXPECT_EQ(userCachesDirectory(environment), std::filesystem::path("/home/someone/Library/Caches"));
}

}  // namespace
}  // namespace orvane::engine
