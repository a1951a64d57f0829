// A test base with a private resource folder, HOME and log for one engine.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "macos/DizadUzazar/engine/macos_pinyin_decoder.h"
#include "macos/DizadUzazar/engine/prepare/initials_preparation.h"
#include "macos/DizadUzazar/engine/records/entry.h"
#include "tests/macos/DizadUzazar/engine/support/fixture_lexicon.h"
#include "tests/support/test_environment.h"

namespace orvane::engine::testing {

// The entries' words, in order.
inline std::vector<std::string> entryTexts(const std::vector<Entry>& entries) {
    std::vector<std::string> words;
    for (const auto& entry : entries) words.push_back(entry.text);
    return words;
}

// Members are public so table-driven cases can break the resources they hold.
class EngineTestFixture : public ::testing::Test {
public:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The whole binary may run in one process: give each test its own folders.
        root = orvane::testing::testHome() / "engine" / (std::string(test->test_suite_name()) + "." + test->name());
        std::filesystem::remove_all(root);
        home = root / "home";
        std::filesystem::create_directories(home);
        resources = FixtureResources::write(root / "Resources", standardRows());
        environment.set("ORVANE_PINYIN_RESOURCE_DIR", resources.folder.string());
        environment.set("HOME", home.string());
    }

    std::unique_ptr<MacOSPinyinDecoder> makeEngine(MacOSPinyinDecoder::Options options = {}) {
        return std::make_unique<MacOSPinyinDecoder>(environment, log, std::move(options));
    }

    // The engine's own mixed matching, corrections and recovery, as the
    // default engine has them.
    static MacOSPinyinDecoder::Options withTolerantStages() {
        MacOSPinyinDecoder::Options options;
        options.tolerantStages = MacOSPinyinDecoder::Options::TolerantStages::on;
        return options;
    }
    static MacOSPinyinDecoder::Options withoutTolerantStages() {
        MacOSPinyinDecoder::Options options;
        options.tolerantStages = MacOSPinyinDecoder::Options::TolerantStages::off;
        return options;
    }

    std::filesystem::path indexFolder() const {
        return InitialsPreparation::indexFolder(home / "Library" / "Caches");
    }

    // The file names in the index folder, sorted.
    std::vector<std::string> indexFolderContents() const {
        std::vector<std::string> names;
        if (!std::filesystem::exists(indexFolder())) return names;
        for (const auto& entry : std::filesystem::directory_iterator(indexFolder())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path root;
    std::filesystem::path home;
    FixtureResources resources;
    FixedEnvironment environment;
    RecordingLog log;
};

// An engine prepared over the standard fixture resources, for suites that only ask it.
class PreparedEngineFixture : public EngineTestFixture {
public:
    void SetUp() override {
        EngineTestFixture::SetUp();
        engine = makeEngine();
        ASSERT_TRUE(engine->prepare()) << engine->failureReason().value_or("");
    }

    std::unique_ptr<MacOSPinyinDecoder> engine;
};

}  // namespace orvane::engine::testing
