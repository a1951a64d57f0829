// Preference values as ordinary JSON: the text people and scripts see.
#include "platform/prefs/plain_json.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace orvane::prefs {
namespace {

struct ObjectCase {
    const char* what;
    Dictionary entries;
    const char* text;
};

TEST(PlainJson, DictionariesKeepTheirSortedKeyOrderAtEveryLevel) {
    const ObjectCase cases[] = {
        {"empty", Dictionary{}, "{}"},
        {"byte order: upper case first", Dictionary{{"b", 1}, {"a", true}, {"B", "x"}}, R"({"B":"x","a":true,"b":1})"},
        {"non-ASCII after ASCII", Dictionary{{"\xc3\xa9", 1}, {"z", 2}}, "{\"z\":2,\"\xc3\xa9\":1}"},
        {"dictionaries inside lists",
         Dictionary{{"outer", Array{Dictionary{{"z", 1.0}, {"y", Data{{0xff}}}}, Dictionary{}}}},
         R"({"outer":[{"y":{"data":"/w=="},"z":1.0},{}]})"},
        {"dictionaries inside dictionaries", Dictionary{{"b", Dictionary{{"d", 1}, {"c", Array{}}}}, {"a", ""}},
         R"({"a":"","b":{"c":[],"d":1}})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plainJsonObject(c.entries).dump(), c.text) << c.what;
        EXPECT_EQ(plainJson(Value(c.entries)).dump(), c.text) << c.what;
    }
}

// Far more keys than any list walked key by key could take in time; the
// time itself is measured in bench/prefs.
TEST(PlainJson, ManyKeysAreAllWrittenInOrder) {
    constexpr int kKeys = 50000;
    Dictionary entries;
    std::string expected = "{";
    for (int i = 0; i < kKeys; ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "k%05d", i);
        entries.emplace(key, i);
        expected += (i == 0 ? "\"" : ",\"") + std::string(key) + "\":" + std::to_string(i);
    }
    expected += "}";
    const nlohmann::ordered_json object = plainJsonObject(entries);
    EXPECT_EQ(object.size(), static_cast<std::size_t>(kKeys));
    EXPECT_EQ(object.dump(), expected);
    EXPECT_EQ(object.at("k49999"), 49999);  // found by key too, not only walked
}

}  // namespace
}  // namespace orvane::prefs
