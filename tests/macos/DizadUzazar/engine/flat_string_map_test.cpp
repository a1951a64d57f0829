// The memos' open-addressed map against std::map as the model.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "macos/DizadUzazar/engine/lookup/flat_string_map.h"

namespace orvane::engine {
namespace {

using namespace std::string_literals;

// Keys that only a byte-exact compare tells apart: prefixes of each other,
// the empty key, embedded NULs, and thousands of generated keys so the slot
// array grows several times under stored keys.
std::vector<std::string> awkwardKeys(int count) {
    std::vector<std::string> keys{"", "a", "ab", "abc", "b", "\0"s, "\0\0"s, "a\0b"s, "a\0c"s, std::string(300, 'x')};
    for (int i = 0; i < count; ++i) keys.push_back("k" + std::to_string(i * 7919 % 100003));
    return keys;
}

// Every key in one probe run with one tag: only the bytes tell keys apart.
struct CollidingHash {
    std::size_t operator()(std::string_view) const { return 0x5eed5eed00000003ull; }
};

template <typename Map>
class FlatStringMapTest : public ::testing::Test {};
using Hashes = ::testing::Types<FlatStringMap<int>, FlatStringMap<int, CollidingHash>>;
TYPED_TEST_SUITE(FlatStringMapTest, Hashes);

TYPED_TEST(FlatStringMapTest, AnswersAsAMapThroughGrowthReplacementAndClearing) {
    TypeParam map;
    std::map<std::string, int> model;
    // Colliding keys probe the whole run: fewer of them keep the test quick.
    const std::vector<std::string> keys = awkwardKeys(std::is_same_v<TypeParam, FlatStringMap<int>> ? 5000 : 300);
    const auto agrees = [&](const char* when) {
        ASSERT_EQ(map.size(), model.size()) << when;
        for (const std::string& key : keys) {
            const int* found = map.find(key);
            const auto expected = model.find(key);
            if (expected == model.end()) {
                EXPECT_EQ(found, nullptr) << when << ": " << key;
            } else {
                ASSERT_NE(found, nullptr) << when << ": " << key;
                EXPECT_EQ(*found, expected->second) << when << ": " << key;
            }
        }
        EXPECT_EQ(map.find("never stored"), nullptr) << when;
    };

    agrees("empty");
    // Every other key, so the unstored ones probe through full runs.
    for (std::size_t i = 0; i < keys.size(); i += 2) {
        map.store(keys[i], static_cast<int>(i));
        model[keys[i]] = static_cast<int>(i);
    }
    agrees("after the first stores");

    for (std::size_t i = 0; i < keys.size(); i += 6) {
        EXPECT_EQ(map.store(keys[i], -static_cast<int>(i)), -static_cast<int>(i));
        model[keys[i]] = -static_cast<int>(i);
    }
    agrees("after replacing some values");

    map.clear();
    model.clear();
    agrees("after clearing");
    for (std::size_t i = 1; i < keys.size(); i += 2) {
        map.store(keys[i], static_cast<int>(i));
        model[keys[i]] = static_cast<int>(i);
    }
    agrees("refilled after clearing");
}

TEST(FlatStringMap, VisitsInStoreOrderAndReleasesValuesOnClear) {
    FlatStringMap<std::shared_ptr<int>> map;
    const auto held = std::make_shared<int>(7);
    map.store("second", nullptr);
    map.store("first", held);
    map.store("second", held);  // replacing keeps the first place
    std::vector<std::string> order;
    map.forEach([&](std::string_view key, const std::shared_ptr<int>& value) {
        order.emplace_back(key);
        EXPECT_EQ(value, held);
    });
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(held.use_count(), 3);
    map.clear();
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_TRUE(map.empty());
}

}  // namespace
}  // namespace orvane::engine
