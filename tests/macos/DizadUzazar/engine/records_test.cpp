// Candidate identity, kind conversion and equality.
#include "macos/DizadUzazar/engine/records/macos_pinyin_candidate.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "macos/DizadUzazar/engine/records/decode_error.h"

namespace orvane::engine {
namespace {

// The three parts are joined with colons and the syllables with apostrophes. An empty reading
// still leaves the second colon, so 啊 with two consumed gives "2:啊:".
TEST(CandidateRecord, IdentityJoinsConsumedTextAndReading) {
    MacOSPinyinCandidate nihao{.text = "你好", .reading = {"ni", "hao"}, .consumed = 5};
    EXPECT_EQ(nihao.identity(), "5:你好:ni'hao");
    MacOSPinyinCandidate bare{.text = "啊", .reading = {}, .consumed = 2};
    EXPECT_EQ(bare.identity(), "2:啊:");
}

// The values -1 and 13 lie just outside the range and must give no kind at all, not a nearby or
// default one.
TEST(CandidateRecord, KindFromRawValueAcceptsExactlyZeroThroughTwelve) {
    EXPECT_EQ(MacOSPinyinCandidate::kindFromRawValue(0), MacOSPinyinCandidate::Kind::user);
    EXPECT_EQ(MacOSPinyinCandidate::kindFromRawValue(8), MacOSPinyinCandidate::Kind::initials);
    EXPECT_EQ(MacOSPinyinCandidate::kindFromRawValue(12), MacOSPinyinCandidate::Kind::raw);
    EXPECT_EQ(MacOSPinyinCandidate::kindFromRawValue(13), std::nullopt);
    EXPECT_EQ(MacOSPinyinCandidate::kindFromRawValue(-1), std::nullopt);
}

TEST(CandidateRecord, EqualityIsFieldWiseAndNaNScoresNeverMatch) {
    MacOSPinyinCandidate a{.text = "中国", .reading = {"zhong", "guo"}, .consumed = 8, .score = 1.5};
    MacOSPinyinCandidate b = a;
    EXPECT_EQ(a, b);
    b.rawConsumed = 3;
    EXPECT_NE(a, b);
    b = a;
    b.reading = {"zhong"};
    EXPECT_NE(a, b);
    // The reading is put back on the next line and rawConsumed was reset by the copy, so the
    // scores alone differ here: NaN is unequal even to itself.
    a.score = b.score = std::numeric_limits<double>::quiet_NaN();
    b.reading = a.reading;
    EXPECT_NE(a, b);
}

// what() wraps the message in the case name and quotes, while message() returns the bare text.
TEST(DecodeErrorRecord, DescriptionIsCaseAndQuotedMessage) {
    const auto error = DecodeError::invalid("词库没有有效音节");
    EXPECT_STREQ(error.what(), "invalid(\"词库没有有效音节\")");
    EXPECT_EQ(error.message(), "词库没有有效音节");
}

}  // namespace
}  // namespace orvane::engine
