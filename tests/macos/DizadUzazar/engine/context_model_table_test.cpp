// Key packing, FNV-1a keys and the binary search of the count tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "context_model_fixture.h"
#include "macos/DizadUzazar/engine/model/context_model_keys.h"
#include "macos/DizadUzazar/engine/model/context_model_table.h"

namespace orvane::engine {
namespace {

using testing::Records;
using testing::tableBytes;

TEST(ContextModelKeys, PacksCharactersIn21BitFields) {
    EXPECT_EQ(bigramKey(0, U'你'), 0x4F60u);
    EXPECT_EQ(bigramKey(U'你', U'好'), (0x4F60ull << 21) | 0x597Dull);
    EXPECT_EQ(trigramKey(U'我', U'你', U'好'), (0x6211ull << 42) | (0x4F60ull << 21) | 0x597Dull);
    // The largest scalar still fits its field without touching the next one.
    EXPECT_EQ(trigramKey(0x10FFFF, 0, 0x10FFFF), (0x10FFFFull << 42) | 0x10FFFFull);
}

TEST(ContextModelKeys, FourgramKeyIsFnv1aOverUtf16CodeUnits) {
    // Reference values from an independent FNV-1a over the UTF-16BE units.
    EXPECT_EQ(fourgramKey(U"我们你好"), 0x5667fcc1ce621877ull);
    EXPECT_EQ(fourgramKey(U"你好世界"), 0x4bec0f6a8e22cfd4ull);
    // U+20000 enters as its surrogate pair D840 DC00, not as one value.
    EXPECT_EQ(fourgramKey(U"a\U00020000bc"), 0xf0debfa86078c06bull);
    EXPECT_EQ(fourgramKey(U"\U00020000\U00020001\U00020002\U00020003"), 0x09ae9b933cacff25ull);
}

struct CountCase {
    const char* name;
    std::uint64_t key;
    double expected;
};

TEST(ContextModelTable, CountFindsExactKeysOnlyInUnsignedOrder) {
    const auto table = ContextModelTable::fromBytes(tableBytes("T9BG01", {{10, 1}, {20, 2}, {30, 3}, {1ull << 63, 4}}));
    const CountCase cases[] = {
        {"below every key", 5, 0},      {"first", 10, 1},  {"between", 15, 0}, {"middle", 20, 2},
        {"last small", 30, 3},          {"high bit", 1ull << 63, 4},
        {"above every key", std::numeric_limits<std::uint64_t>::max(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(table.count(c.key, KeyOrder::unsignedKeys), c.expected) << c.name;
}

TEST(ContextModelTable, CountSearchesFourgramKeysInSignedOrder) {
    const std::uint64_t negative = fourgramKey(U"a\U00020000bc");  // top bit set
    const std::uint64_t positive = fourgramKey(U"我们你好");
    const auto table = ContextModelTable::fromBytes(tableBytes("T9QG01", {{negative, 7}, {1, 2}, {positive, 9}}));
    EXPECT_EQ(table.count(negative, KeyOrder::signedKeys), 7);
    EXPECT_EQ(table.count(positive, KeyOrder::signedKeys), 9);
    EXPECT_EQ(table.count(0, KeyOrder::signedKeys), 0);
    // Searching a signed table as unsigned misses the negative key: the order matters.
    EXPECT_EQ(table.count(negative, KeyOrder::unsignedKeys), 0);
}

// Tables of several hundred records, so a search crosses the sampled keys
// that narrow it: every key is found, and no key between two records, before
// the first or after the last is, in either order.
TEST(ContextModelTable, CountFindsEveryKeyOfALargeTableAndNothingBetween) {
    struct OrderCase {
        const char* name;
        const char* magic;
        KeyOrder order;
        std::uint64_t first;  // the keys run first, first + 2, ... (wrapping past the top bit when signed)
    };
    const OrderCase orders[] = {
        {"unsigned", "T9BG01", KeyOrder::unsignedKeys, 1},
        {"signed", "T9QG01", KeyOrder::signedKeys, static_cast<std::uint64_t>(-301)},
    };
    for (const OrderCase& o : orders) {
        Records records;
        for (std::uint64_t i = 0; i < 300; ++i) records.push_back({o.first + 2 * i, static_cast<std::uint32_t>(i + 1)});
        const auto table = ContextModelTable::fromBytes(tableBytes(o.magic, records));
        for (std::uint64_t i = 0; i < 300; ++i) {
            EXPECT_EQ(table.count(o.first + 2 * i, o.order), static_cast<double>(i + 1)) << o.name << " key " << i;
            EXPECT_EQ(table.count(o.first + 2 * i + 1, o.order), 0) << o.name << " after key " << i;
        }
        EXPECT_EQ(table.count(o.first - 1, o.order), 0) << o.name << " before the first";
    }
}

// Hash keys spread over the whole range, as fourgram keys do, sorted in
// either order; a table whose keys all share the top bit is sorted in both,
// and is searched in both.
TEST(ContextModelTable, CountFindsSpreadKeysInTheOrderTheyAreSortedIn) {
    std::vector<std::uint64_t> keys;
    std::uint64_t state = 7;
    for (int i = 0; i < 2000; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        keys.push_back(state);
    }
    const auto signedLess = [](std::uint64_t a, std::uint64_t b) {
        return static_cast<std::int64_t>(a) < static_cast<std::int64_t>(b);
    };
    std::vector<std::uint64_t> lowHalf;
    for (const std::uint64_t key : keys) lowHalf.push_back(key >> 1);
    struct SpreadCase {
        const char* name;
        std::vector<std::uint64_t> keys;
        std::vector<KeyOrder> orders;
    };
    std::vector<SpreadCase> cases{{"unsigned", keys, {KeyOrder::unsignedKeys}},
                                  {"signed", keys, {KeyOrder::signedKeys}},
                                  {"both", lowHalf, {KeyOrder::unsignedKeys, KeyOrder::signedKeys}}};
    std::sort(cases[0].keys.begin(), cases[0].keys.end());
    std::sort(cases[1].keys.begin(), cases[1].keys.end(), signedLess);
    std::sort(cases[2].keys.begin(), cases[2].keys.end());
    for (const SpreadCase& c : cases) {
        Records records;
        for (std::size_t i = 0; i < c.keys.size(); ++i) records.push_back({c.keys[i], static_cast<std::uint32_t>(i + 1)});
        const auto table = ContextModelTable::fromBytes(tableBytes("T9QG01", records));
        const auto held = [&c](std::uint64_t key) { return std::find(c.keys.begin(), c.keys.end(), key) != c.keys.end(); };
        for (const KeyOrder order : c.orders) {
            std::vector<std::uint64_t> absent{0, ~std::uint64_t{0}, std::uint64_t{1} << 63};
            for (std::size_t i = 0; i < c.keys.size(); ++i) {
                EXPECT_EQ(table.count(c.keys[i], order), static_cast<double>(i + 1)) << c.name << " key " << i;
                absent.insert(absent.end(), {c.keys[i] - 1, c.keys[i] + 1});
            }
            for (const std::uint64_t key : absent) {
                if (!held(key)) {
                    EXPECT_EQ(table.count(key, order), 0) << c.name << " absent " << key;
                }
            }
        }
    }
}

TEST(ContextModelTable, SizesRecordsFromTheByteLengthNotTheHeader) {
    EXPECT_EQ(ContextModelTable::fromBytes(tableBytes("T9BG01", {})).count(0, KeyOrder::unsignedKeys), 0);
    EXPECT_EQ(ContextModelTable().count(0, KeyOrder::unsignedKeys), 0);
    EXPECT_EQ(ContextModelTable::fromBytes("T9BG").count(0, KeyOrder::unsignedKeys), 0);

    // A header claiming more records, and a torn last record, are never read past the end.
    std::string bytes = tableBytes("T9BG01", {{1, 5}, {2, 6}}, 1000);
    bytes.resize(bytes.size() - 3);
    const auto table = ContextModelTable::fromBytes(bytes);
    EXPECT_EQ(table.recordCount(), 1u);
    EXPECT_EQ(table.count(1, KeyOrder::unsignedKeys), 5);
    EXPECT_EQ(table.count(2, KeyOrder::unsignedKeys), 0);
}

TEST(ContextModelTable, ReadsFullThirtyTwoBitCounts) {
    const auto table = ContextModelTable::fromBytes(tableBytes("T9TG01", {{42, 0xFFFFFFFFu}}));
    EXPECT_EQ(table.count(42, KeyOrder::unsignedKeys), 4294967295.0);
}

}  // namespace
}  // namespace orvane::engine
