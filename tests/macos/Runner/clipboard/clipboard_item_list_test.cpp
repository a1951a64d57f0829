// Items' equality and titles, and the list's order, merge and expiry.
#include "macos/Runner/clipboard/macos_cloud_clipboard_item_list.h"

#include "tests/macos/Runner/clipboard/clipboard_test_items.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <functional>

namespace orvane::host {
namespace {

using Item = MacosCloudClipboardItem;
using ItemKind = Item::Kind;

using testing::imageItem;
using testing::kComposedE;
using testing::kDecomposedE;
using testing::kFamily;
using testing::repeated;
using testing::textItem;

// Keeps the list's own order, so one comparison checks both which items remain and where they
// stand.
std::vector<std::int64_t> idsOf(const MacosCloudClipboardItemList& list) {
    std::vector<std::int64_t> ids;
    for (const Item& item : list.items()) ids.push_back(item.id);
    return ids;
}

// The change is applied to a copy of the first item, and the flag says whether the two must still
// be equal afterwards.
struct EqualityCase {
    const char* name;
    Item first;
    std::function<void(Item&)> change;
    bool equal;
};

TEST(MacosCloudClipboardItem, EqualityComparesStringsCanonicallyAndBytesExactly) {
    const Item text = textItem(7, "caf" + kComposedE, 1000);
    const Item image = imageItem(8, std::vector<std::uint8_t>{1, 2, 3}, 1000);
    // Nearly every row alters a single field, so a failing name points at the field that equality
    // mishandles. Absent image bytes and present but empty ones must count as different.
    const std::vector<EqualityCase> cases{
        {"same", text, [](Item&) {}, true},
        {"decomposed text", text, [](Item& item) { item.text = "caf" + kDecomposedE; }, true},
        {"platform", text, [](Item& item) { item.platform = "windows"; }, false},
        {"letter case", text, [](Item& item) { item.text = "CAF" + kComposedE; }, false},
        {"id", text, [](Item& item) { item.id = 9; }, false},
        {"kind", text, [](Item& item) { item.kind = ItemKind::image; }, false},
        {"content size", text, [](Item& item) { item.contentSize = 6; }, false},
        {"creation time", text, [](Item& item) { item.createdAtMs = 1001; }, false},
        {"mime type", text, [](Item& item) { item.mimeType = "text/plain"; }, false},
        {"image bytes", image, [](Item& item) { item.imageData = std::vector<std::uint8_t>{1, 2, 4}; }, false},
        {"image bytes absent", image, [](Item& item) { item.imageData.reset(); }, false},
        {"image bytes empty", imageItem(8, std::nullopt, 1000),
         [](Item& item) { item.imageData = std::vector<std::uint8_t>{}; }, false},
        {"both absent", imageItem(8, std::nullopt, 1000), [](Item&) {}, true},
    };
    for (const EqualityCase& test : cases) {
        Item second = test.first;
        test.change(second);
        // Compared both ways round, so an equality that favours one side is caught.
        EXPECT_EQ(test.first == second, test.equal) << test.name;
        EXPECT_EQ(second == test.first, test.equal) << test.name;
    }
}

// Copies of an item share its bytes and their Base64; separately made bytes
// still compare by content.
TEST(SharedImageBytes, CopiesShareBytesAndBase64AndEqualityReadsContent) {
    std::vector<std::uint8_t> raw(1000);
    for (std::size_t index = 0; index < raw.size(); ++index) raw[index] = static_cast<std::uint8_t>(index * 7);
    const SharedImageBytes original(raw);
    const SharedImageBytes copy = original;  // NOLINT(performance-unnecessary-copy-initialization)
    const SharedImageBytes remade(raw);
    // Flips the lowest bit of the last byte, 81 to 80, so only a comparison that reads to the very
    // end sees the difference. The two objects made earlier must hold their own bytes by now, or
    // they would change too.
    raw.back() ^= 1;
    const SharedImageBytes different(raw);

    // Compares addresses, not content: an equal but separate buffer would fail here.
    EXPECT_EQ(copy.bytes().data(), original.bytes().data()) << "a copy moves no bytes";
    // Qt's encoder provides the expected text independently of the class under test.
    const QByteArray expected =
        QByteArray(reinterpret_cast<const char*>(remade.bytes().data()), static_cast<qsizetype>(remade.size())).toBase64();
    EXPECT_EQ(original.base64(), expected.toStdString());
    // The addresses match only if the accessor returns a reference to one string that the copies
    // share. The separately made object has an equal string at another address.
    EXPECT_EQ(&copy.base64(), &original.base64()) << "encoded once for every copy";
    EXPECT_NE(&remade.base64(), &original.base64());

    EXPECT_EQ(original, remade);
    EXPECT_FALSE(original == different);
    // A default-constructed object counts as equal to one made from an empty vector, and its
    // Base64 is an empty string.
    EXPECT_TRUE(SharedImageBytes() == SharedImageBytes(std::vector<std::uint8_t>{}));
    EXPECT_EQ(SharedImageBytes().base64(), "");
}

// The platform field follows the same canonical comparison as the text. The items differ in
// nothing else, so an exact comparison of bytes would fail here.
TEST(MacosCloudClipboardItem, DecomposedPlatformNameEqualsComposedOne) {
    Item first = textItem(1, "x", 1);
    Item second = first;
    first.platform = "mac" + kComposedE;
    second.platform = "mac" + kDecomposedE;
    EXPECT_EQ(first, second);
}

TEST(MacosCloudClipboardItem, MenuTitleCutsAtThirtyFiveUserPerceivedCharacters) {
    struct Case {
        const char* name;
        std::string text;
        std::string title;
    };
    // Up to 34 characters are shown whole; from 35 on the title is the first 34 and an ellipsis.
    // The emoji and combining sequences count as one character each and are never split. Each
    // break character becomes one blank, so a carriage return with a line feed gives two, and
    // blanks at the ends are trimmed before counting.
    const std::vector<Case> cases{
        {"34 letters", repeated("a", 34), repeated("a", 34)},
        {"35 letters", repeated("a", 35), repeated("a", 34) + "…"},
        {"34 Chinese", repeated("汉", 34), repeated("汉", 34)},
        {"35 Chinese", repeated("汉", 35), repeated("汉", 34) + "…"},
        {"emoji sequence as 34th", repeated("a", 33) + kFamily, repeated("a", 33) + kFamily},
        {"emoji sequence as 35th", repeated("a", 34) + kFamily, repeated("a", 34) + "…"},
        {"emoji sequence kept whole", repeated("a", 33) + kFamily + "b", repeated("a", 33) + kFamily + "…"},
        {"34 combining sequences", repeated(kDecomposedE, 34), repeated(kDecomposedE, 34)},
        {"35 combining sequences", repeated(kDecomposedE, 35), repeated(kDecomposedE, 34) + "…"},
        {"line break between words", "hello\nworld", "hello world"},
        {"carriage return and line feed", "hello\r\nworld", "hello  world"},
        {"breaks and blanks around", "\r\n  hi \n", "hi"},
        {"blanks count after trimming", "  " + repeated("a", 34) + "  ", repeated("a", 34)},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(textItem(1, test.text, 1).menuTitle(), test.title) << test.name;
    }
    // An image has a fixed title, with or without bytes, and the text set on the second one must
    // not replace it.
    EXPECT_EQ(imageItem(1, std::nullopt, 1).menuTitle(), "图片");
    Item imageWithText = imageItem(1, std::vector<std::uint8_t>{1}, 1);
    imageWithText.text = "not shown";
    EXPECT_EQ(imageWithText.menuTitle(), "图片");
}

TEST(MacosCloudClipboardItemList, OrdersNewestFirstThenLargerIdKeepingTies) {
    // At 200 ms, id 5 comes before the two items with id 3; at 100 ms, id 9 comes before id 1. "d"
    // and "e" tie on both time and id, so only a sort that keeps their input order passes.
    std::vector<Item> items{textItem(1, "a", 100), textItem(5, "b", 200), textItem(9, "c", 100),
                            textItem(3, "d", 200), textItem(3, "e", 200)};
    MacosCloudClipboardItemList::sortInListOrder(items);
    // Texts are compared because ids could not tell "d" from "e".
    std::vector<std::string> texts;
    for (const Item& item : items) texts.push_back(item.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"b", "d", "e", "c", "a"}));
}

TEST(MacosCloudClipboardItemList, MergeReplacesByIdOrSameContent) {
    // The list starts with the listed items, the fetched ones are merged in, and the last two
    // fields give the expected result in list order.
    struct Case {
        const char* name;
        std::vector<Item> listed;
        std::vector<Item> fetched;
        std::vector<std::int64_t> ids;
        std::vector<std::string> texts;
    };
    // Where a fetched item replaces a listed one, its time is older, which shows that replacement
    // does not depend on being newer. Only positive ids match by id; with 0 or -1 the content
    // decides. Content matches only within the same kind, so an empty text leaves an image without
    // bytes alone.
    const std::vector<Case> cases{
        {"same id, changed content", {textItem(4, "old", 100)}, {textItem(4, "new", 50)}, {4}, {"new"}},
        {"same text, other id", {textItem(4, "same", 100)}, {textItem(6, "same", 90)}, {6}, {"same"}},
        {"canonically equal text", {textItem(4, "caf" + kComposedE, 100)}, {textItem(6, "caf" + kDecomposedE, 90)},
         {6}, {"caf" + kDecomposedE}},
        {"id 0 replaces nothing by id", {textItem(0, "one", 100)}, {textItem(0, "two", 90)}, {0, 0}, {"one", "two"}},
        {"negative ids replace nothing by id", {textItem(-1, "one", 100)}, {textItem(-1, "two", 90)}, {-1, -1},
         {"one", "two"}},
        {"id 0 replaces by content", {textItem(0, "one", 100)}, {textItem(0, "one", 90)}, {0}, {"one"}},
        {"text never replaces image", {imageItem(0, std::nullopt, 100)}, {textItem(0, "", 90)}, {0, 0}, {"", ""}},
        {"image with same bytes replaces", {imageItem(2, std::vector<std::uint8_t>{1}, 100)},
         {imageItem(3, std::vector<std::uint8_t>{1}, 90)}, {3}, {""}},
        {"image with other bytes stays", {imageItem(2, std::vector<std::uint8_t>{1}, 100)},
         {imageItem(3, std::vector<std::uint8_t>{2}, 90)}, {2, 3}, {"", ""}},
        {"earlier fetched item replaced in the same merge", {},
         {textItem(5, "first", 100), textItem(5, "second", 100)}, {5}, {"second"}},
        {"sorted after merging", {textItem(1, "a", 100)}, {textItem(2, "b", 300), textItem(3, "c", 200)},
         {2, 3, 1}, {"b", "c", "a"}},
    };
    for (const Case& test : cases) {
        MacosCloudClipboardItemList list;
        list.replace(test.listed);
        list.merge(test.fetched);
        EXPECT_EQ(idsOf(list), test.ids) << test.name;
        // The ids alone cannot settle rows such as 0, 0 or show whether the old or the new content
        // survived.
        std::vector<std::string> texts;
        for (const Item& item : list.items()) texts.push_back(item.text);
        EXPECT_EQ(texts, test.texts) << test.name;
    }
}

TEST(MacosCloudClipboardItemList, MergeKeepsTheThirtyNewest) {
    MacosCloudClipboardItemList list;
    std::vector<Item> five;
    // These five are dated 1 to 5 ms, older than everything merged later, so the limit must push
    // all of them out.
    for (int index = 1; index <= 5; ++index) five.push_back(textItem(index, "old " + std::to_string(index), index));
    list.replace(five);
    std::vector<Item> forty;
    for (int index = 0; index < 40; ++index) {
        // Ids run from 100 to 139 along with the times, so no fetched item replaces another and
        // the merge has 45 candidates for 30 places.
        forty.push_back(textItem(100 + index, "new " + std::to_string(index), 25 + index));
    }
    list.merge(forty);
    ASSERT_EQ(list.items().size(), 30u);
    // The 40 new ones run from 25 to 64 ms; the newest 30 are 35 to 64.
    EXPECT_EQ(list.items().front().createdAtMs, 64);
    // 64 - 30 + 1 = 35, so the ten oldest fetched items are dropped as well.
    EXPECT_EQ(list.items().back().createdAtMs, 35);
    // The strict comparison is valid because no two of these times are equal.
    for (std::size_t index = 1; index < list.items().size(); ++index) {
        EXPECT_GT(list.items()[index - 1].createdAtMs, list.items()[index].createdAtMs);
    }
}

TEST(MacosCloudClipboardItemList, PruneRemovesItemsOlderThanFiveMinutesAndSaysWhetherItChanged) {
    using Pruning = MacosCloudClipboardItemList::Pruning;
    // Five minutes before this instant is 1'700'000'000'000 ms, the threshold in the rows that use
    // it.
    const base::Instant now = base::Instant::fromSecondsSinceEpoch(1'700'000'300);
    struct Case {
        const char* name;
        std::vector<Item> listed;
        base::Instant now;
        std::vector<std::int64_t> ids;
        Pruning outcome;
    };
    // An item exactly at the threshold stays. The 900 microseconds must be cut off: rounding up
    // would move the threshold one millisecond later and drop the item. Ten seconds after the
    // epoch the threshold would be negative, so it is held at 1, which removes the item dated 0
    // and keeps the one dated 1.
    const std::vector<Case> cases{
        {"at the threshold stays, a millisecond older goes",
         {textItem(1, "a", 1'700'000'000'000), textItem(2, "b", 1'699'999'999'999)}, now, {1}, Pruning::changed},
        {"in order and nothing expired", {textItem(2, "b", 1'700'000'200'000), textItem(1, "a", 1'700'000'100'000)},
         now, {2, 1}, Pruning::unchanged},
        {"out of order is sorted", {textItem(1, "a", 1'700'000'100'000), textItem(2, "b", 1'700'000'200'000)}, now,
         {2, 1}, Pruning::changed},
        {"equal items swapped are no change", {textItem(1, "a", 1'700'000'100'000), textItem(1, "a", 1'700'000'100'000)},
         now, {1, 1}, Pruning::unchanged},
        {"fraction of a millisecond truncated",
         {textItem(1, "a", 1'700'000'000'000)},
         base::Instant::fromMicrosecondsSinceEpoch(1'700'000'300'000'900), {1}, Pruning::unchanged},
        {"threshold at least 1", {textItem(1, "a", 1), textItem(2, "b", 0)}, base::Instant::fromSecondsSinceEpoch(10),
         {1}, Pruning::changed},
        {"empty list", {}, now, {}, Pruning::unchanged},
    };
    for (const Case& test : cases) {
        MacosCloudClipboardItemList list;
        // The list must keep the order given here. If replacing sorted it, the row that starts out
        // of order would report no change.
        list.replace(test.listed);
        // The outcome reports a removal or a reordering alike. Pruning has to run before the ids
        // are read, since they show its effect.
        EXPECT_EQ(list.pruneExpired(test.now), test.outcome) << test.name;
        EXPECT_EQ(idsOf(list), test.ids) << test.name;
    }
}

TEST(MacosCloudClipboardItemList, ListsCompareByCanonicalStrings) {
    MacosCloudClipboardItemList composed;
    // Merging into an empty list simply adds the item, so the lists differ only in how the last
    // letter is written.
    composed.merge({textItem(1, "caf" + kComposedE, 10)});
    MacosCloudClipboardItemList decomposed;
    decomposed.merge({textItem(1, "caf" + kDecomposedE, 10)});
    MacosCloudClipboardItemList other;
    other.merge({textItem(1, "cafe", 10)});
    EXPECT_EQ(composed, decomposed);
    // A plain "e" is a different letter, so canonical comparison must not go as far as ignoring
    // accents.
    EXPECT_FALSE(composed == other);
}

}  // namespace
}  // namespace orvane::host
