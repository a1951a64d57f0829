// The kept rows of initials keys: columns as read, and the cap.
#include "macos/DizadUzazar/engine/store/key_row_cache.h"

#include <gtest/gtest.h>

namespace orvane::engine {
namespace {

// Checks that rows stored under a key come back column for column, and what the cache drops at its
// row limit. rowsOf makes any number of equal rows, since the limit counts rows and not distinct
// ones.
KeyRowCache::Rows rowsOf(std::size_t count) {
    KeyRowCache::Rows rows;
    for (std::size_t i = 0; i < count; ++i) rows.add(LexiconRow{"ni", "\x02", "你", 1});
    return rows;
}

TEST(KeyRowCache, GivesBackEachColumnAndNullAsStored) {
    KeyRowCache::Rows rows;
    rows.add(LexiconRow{"zhongguo", "\x05\x03", "中国", 2000});
    rows.add(LexiconRow{std::nullopt, std::nullopt, std::nullopt, -4});
    // Empty text must stay distinct from the nulls above. The explicit length makes the lengths
    // column one zero byte rather than empty.
    rows.add(LexiconRow{"", std::string_view("\0", 1), "", 0});
    KeyRowCache cache;
    const KeyRowCache::Rows& kept = cache.store("zg", std::move(rows));
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept.row(0).pinyin, "zhongguo");
    EXPECT_EQ(kept.row(0).syllableLengths, "\x05\x03");
    EXPECT_EQ(kept.row(0).word, "中国");
    EXPECT_EQ(kept.row(0).weight, 2000);
    EXPECT_FALSE(kept.row(1).pinyin || kept.row(1).syllableLengths || kept.row(1).word);
    EXPECT_EQ(kept.row(1).weight, -4);
    EXPECT_EQ(kept.row(2).pinyin, "");
    EXPECT_EQ(kept.row(2).syllableLengths, std::string_view("\0", 1));
    // store() returns a reference to the rows the cache holds, so find() must give that same
    // address.
    EXPECT_EQ(cache.find("zg"), &kept);
    EXPECT_EQ(cache.find("z"), nullptr);
}

TEST(KeyRowCache, EmptiesWhenAKeyWouldPassTheCap) {
    KeyRowCache cache;
    cache.store("a", rowsOf(KeyRowCache::kMostRows - 10));
    cache.store("b", rowsOf(10));  // exactly at the cap
    EXPECT_NE(cache.find("a"), nullptr);
    EXPECT_EQ(cache.rowCount(), KeyRowCache::kMostRows);
    // One row past the limit drops both earlier keys, not just the oldest, leaving only this row.
    cache.store("c", rowsOf(1));
    EXPECT_EQ(cache.find("a"), nullptr);
    EXPECT_EQ(cache.find("b"), nullptr);
    ASSERT_NE(cache.find("c"), nullptr);
    EXPECT_EQ(cache.rowCount(), 1u);
}

}  // namespace
}  // namespace orvane::engine
