// Counts and prefix totals through the prefix index, against the table's own search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <span>

#include "context_model_fixture.h"
#include "macos/DizadUzazar/engine/model/context_model_keys.h"
#include "macos/DizadUzazar/engine/model/context_prefix_index.h"

namespace orvane::engine {
namespace {

using testing::Records;
using testing::tableBytes;

// Prefixes with runs of one record, a few, and enough to need a real search
// within the run; keys in the highest scalar and prefix 0 (the start of a text).
Records sampleRecords() {
    Records records;
    std::uint32_t count = 1;
    const auto add = [&](std::uint64_t prefix, std::uint64_t last) {
        records.push_back({(prefix << kScalarBits) | last, count++});
    };
    for (std::uint64_t last : {5, 9}) add(0, last);
    add(7, 0x10FFFF);
    for (std::uint64_t last = 10; last < 400; last += 3) add(0x4F60, last);
    for (std::uint64_t last : {1, 2, 3}) add(0x4F61, last);
    add(0x10FFFF, 0);
    return records;
}

std::map<std::uint64_t, double> totalsByPrefix(const Records& records) {
    std::map<std::uint64_t, double> totals;
    for (const auto& [key, count] : records) totals[key >> kScalarBits] += count;
    return totals;
}

// Every key, its neighbours, and keys under prefixes no record has.
std::vector<std::uint64_t> probedKeys(const Records& records) {
    std::vector<std::uint64_t> keys{0, 1, (std::uint64_t{3} << kScalarBits) | 4, ~std::uint64_t{0} >> 1};
    for (const auto& [key, count] : records) {
        keys.insert(keys.end(), {key - 1, key, key + 1});
    }
    return keys;
}

// The index's bytes in a buffer aligned as a mapping is, shared with the view.
std::shared_ptr<const std::vector<std::uint64_t>> alignedCopy(const std::string& bytes) {
    auto words = std::make_shared<std::vector<std::uint64_t>>((bytes.size() + 7) / 8);
    std::memcpy(words->data(), bytes.data(), bytes.size());
    return words;
}

// Built, and read back from its bytes as the derived cache keeps it.
void expectAnswersLikeTheTable(const Records& records, const char* name) {
    const auto table = ContextModelTable::fromBytes(tableBytes("T9TG01", records));
    const ContextPrefixIndex built(table);
    const std::string bytes = built.bytes();
    const auto buffer = alignedCopy(bytes);
    const auto viewed = ContextPrefixIndex::view(
        table, std::as_bytes(std::span(buffer->data(), buffer->size())).first(bytes.size()), buffer);
    ASSERT_TRUE(viewed) << name;
    const auto totals = totalsByPrefix(records);
    for (const ContextPrefixIndex* index : {&built, &*viewed}) {
        for (const std::uint64_t key : probedKeys(records)) {
            const auto counts = index->countAndTotal(key);
            EXPECT_EQ(counts.count, table.count(key, KeyOrder::unsignedKeys)) << name << " key " << key;
            const auto total = totals.find(key >> kScalarBits);
            EXPECT_EQ(counts.total, total == totals.end() ? 0 : total->second) << name << " key " << key;
        }
    }
}

TEST(ContextPrefixIndex, BytesThatAreNotAnIndexAreRefused) {
    const auto table = ContextModelTable::fromBytes(tableBytes("T9TG01", sampleRecords()));
    const std::string bytes = ContextPrefixIndex(table).bytes();
    const auto buffer = alignedCopy(bytes);
    const auto all = std::as_bytes(std::span(buffer->data(), buffer->size())).first(bytes.size());
    EXPECT_FALSE(ContextPrefixIndex::view(table, all.first(bytes.size() - 24), buffer));  // a slot short
    EXPECT_FALSE(ContextPrefixIndex::view(table, all.first(8), buffer));                  // no header
    EXPECT_FALSE(ContextPrefixIndex::view(table, all.subspan(4), buffer));               // misaligned
    auto wrongShift = *buffer;
    wrongShift[0] += 1;  // the shift no longer fits the slot count
    const auto wrong = std::make_shared<const std::vector<std::uint64_t>>(wrongShift);
    EXPECT_FALSE(ContextPrefixIndex::view(table, std::as_bytes(std::span(wrong->data(), wrong->size())).first(bytes.size()), wrong));
}

TEST(ContextPrefixIndex, AnswersEveryKeyAsTheWholeTableSearchDoes) {
    const Records sorted = sampleRecords();
    expectAnswersLikeTheTable(sorted, "sorted");

    // An unsorted table keeps its totals; its counts stay whatever the
    // table's own search makes of it.
    Records shuffled = sorted;
    std::reverse(shuffled.begin() + 2, shuffled.begin() + 40);
    std::swap(shuffled.front(), shuffled.back());
    expectAnswersLikeTheTable(shuffled, "unsorted");

    // A sorted table may repeat a key: the search answers its first record.
    Records repeated = sorted;
    repeated.insert(repeated.begin() + 20, {repeated[20].first, 999});
    expectAnswersLikeTheTable(repeated, "repeated key");
}

TEST(ContextPrefixIndex, EmptyTablesAnswerZero) {
    for (const ContextModelTable& table : {ContextModelTable(), ContextModelTable::fromBytes(tableBytes("T9BG01", {}))}) {
        const auto counts = ContextPrefixIndex(table).countAndTotal(bigramKey(U'你', U'好'));
        EXPECT_EQ(counts.count, 0);
        EXPECT_EQ(counts.total, 0);
    }
}

}  // namespace
}  // namespace orvane::engine
