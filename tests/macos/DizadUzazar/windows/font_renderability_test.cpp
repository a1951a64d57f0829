// The renderability filter on Qt's text layout with the project's fonts.
#include "macos/DizadUzazar/windows/font_renderability.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace orvane::ime {
namespace {

// These tests ask the renderability filter about texts whose answer is known and read its hit and
// miss counters to see when the cache answered. Each builds its own filter, so counts start fresh
// and no test depends on another. The last one shares a single filter between threads to check
// that concurrent asks give the same answers.
TEST(FontRenderabilityTest, TellsDrawnTextsFromBlankAndMissingOnes) {
    const FontRenderability renderability;
    struct Case {
        const char* name;
        std::string text;
        bool renderable;
    };
    // A text passes only if something is drawn and nothing is missing, so one undrawable character
    // between two good ones fails the whole text.
    const std::vector<Case> cases = {
        {"empty", "", false},
        {"spaces", "   ", false},
        {"white space and a line break", " \n\t", false},
        {"a Chinese character", "你", true},
        {"a learned phrase's star", "★你好", true},
        {"letters", "nihao", true},
        {"an unassigned code point", "\u0378", false},
        {"one missing among drawn ones", "你\u0378好", false},
    };
    for (const Case& c : cases) EXPECT_EQ(renderability.isRenderable(c.text), c.renderable) << c.name;
}

TEST(FontRenderabilityTest, TheSecondAskIsAnsweredFromTheCache) {
    const FontRenderability renderability;
    EXPECT_TRUE(renderability.isRenderable("中国"));
    EXPECT_TRUE(renderability.isRenderable("中国"));
    EXPECT_FALSE(renderability.isRenderable("\u0378"));
    EXPECT_FALSE(renderability.isRenderable("\u0378"));
    // Two texts asked twice give two misses and two hits, so a negative answer is cached just like
    // a positive one.
    const auto counts = renderability.cacheCounts();
    EXPECT_EQ(counts.misses, 2u);
    EXPECT_EQ(counts.hits, 2u);
}

TEST(FontRenderabilityTest, TheCacheForgetsTheLeastRecentlyUsedBeyondItsLimit) {
    const FontRenderability renderability;
    (void)renderability.isRenderable("a0");
    // Together with "a0" this makes one text more than the limit, which pushes out the oldest.
    for (std::size_t i = 1; i <= FontRenderability::kCacheLimit; ++i) {
        (void)renderability.isRenderable("a" + std::to_string(i));
    }
    // Filling the cache has counted misses already, so only the differences matter from here on.
    const auto before = renderability.cacheCounts();
    (void)renderability.isRenderable("a" + std::to_string(FontRenderability::kCacheLimit));  // still held
    (void)renderability.isRenderable("a0");                                                   // evicted
    const auto after = renderability.cacheCounts();
    EXPECT_EQ(after.hits - before.hits, 1u);
    EXPECT_EQ(after.misses - before.misses, 1u);
}

TEST(FontRenderabilityTest, ManyThreadsAskAtOnceAndAgree) {
    const FontRenderability renderability;
    const std::vector<std::pair<std::string, bool>> texts = {
        {"你好", true}, {"\u0378", false}, {"★中", true}, {" ", false}, {"世界", true}};
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 60; ++i) {
                // The offset t makes threads ask for different texts at the same moment.
                const auto& [text, expected] = texts[static_cast<std::size_t>(i + t) % texts.size()];
                // Every third ask is a text of its own, so threads also lay out at once.
                const bool own = i % 3 == 0;
                // i stays below 60, so t * 100 + i never repeats: thread 2 at i = 3 asks for
                // "你好203".
                const std::string asked = own ? text + std::to_string(t * 100 + i) : text;
                const bool answer = own && text == " " ? true : expected;  // " 7" has something to draw
                // Threads only count mismatches; the check waits until they have been joined.
                if (renderability.isRenderable(asked) != answer) ++wrong;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace orvane::ime
