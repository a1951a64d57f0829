// Loading the model files: accepted layouts and the exact failure messages.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "base/outside_json.h"
#include "context_model_fixture.h"
#include "macos/DizadUzazar/engine/model/context_model_loader.h"
#include "tests/support/fuzz_fixtures.h"
#include "tests/support/test_environment.h"

namespace orvane::engine {
namespace {

using testing::tableBytes;
using testing::versionJsonFor;

// Writes small model files into a folder under the test home, loads them, and checks the counts or
// the exact failure. SetUp lays down three valid models, each a table file with a version file
// holding its digest; a test then spoils one part and loads again. A wrong layout or digest ends
// in a ContextModelError, whose text loadFailure returns. Version text that cannot be parsed and
// files that cannot be read end in other exception types, which the last tests expect directly.
class ContextModelLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = orvane::testing::testHome() / "models";
        std::filesystem::create_directories(folder_);
        writeModel("t9_context_bigram", tableBytes("T9BG01", {{0x4F60, 3}}));
        writeModel("t9_context_trigram", tableBytes("T9TG01", {{7, 2}}));
        writeModel("t9_context_fourgram", tableBytes("T9QG01", {}));
    }

    void write(const std::string& fileName, const std::string& contents) {
        // Binary mode keeps the bytes as given, which the digest depends on. The temporary stream
        // closes at the end of the statement, so the file is complete before a load.
        std::ofstream(folder_ / fileName, std::ios::binary | std::ios::trunc) << contents;
    }
    void writeModel(const std::string& name, const std::string& bytes) {
        write(name + ".t9ctx", bytes);
        // The digest is taken from the same bytes, so the pair agrees whatever the table holds.
        write(name + ".version", versionJsonFor(bytes));
    }

    std::string loadFailure() {
        try {
            loadContextModels(folder_);
        } catch (const ContextModelError& error) {
            // Only this type is turned into text; another exception leaves the helper and fails
            // the test.
            return error.what();
        }
        return "(loaded)";
    }

    std::filesystem::path folder_;
};

TEST_F(ContextModelLoaderTest, LoadsValidModelsIncludingAnEmptyOne) {
    const ContextModelTables tables = loadContextModels(folder_);
    EXPECT_EQ(tables.bigram.count(0x4F60, KeyOrder::unsignedKeys), 3);
    EXPECT_EQ(tables.trigram.count(7, KeyOrder::unsignedKeys), 2);
    // Six bytes of magic and four of record count, with no records after them.
    EXPECT_EQ(tables.fourgram.bytes().size(), 10u);  // n = 0 is a valid file
    EXPECT_EQ(tables.fourgram.count(0, KeyOrder::signedKeys), 0);
}

enum class Fault { layout, digest };

struct BrokenModel {
    const char* what;
    Fault fault;
    std::string bytes;          // the model file
    std::string version;        // the version file; empty: the digest of `bytes`
};

// Layout cases come with a digest that matches their bytes, and digest cases with a good table, so
// each breaks one rule only. A record takes 12 bytes: the good table has 6 + 4 + 2 * 12 = 34 and
// the torn one 33, while a header count of 2 over one record promises 34 bytes where there are 22.
std::vector<BrokenModel> brokenModels(std::string_view magic) {
    const std::string good = tableBytes(magic, {{1, 1}, {2, 2}});
    std::string torn = good;
    torn.pop_back();
    return {
        {"shorter than a header", Fault::layout, std::string(magic).substr(0, 5), ""},
        {"wrong magic", Fault::layout, tableBytes("T9XX01", {{1, 1}}), ""},
        {"header count disagrees with size", Fault::layout, tableBytes(magic, {{1, 1}}, 2), ""},
        {"torn last record", Fault::layout, torn, ""},
        {"version not an object", Fault::digest, good, "[\"sha256\"]"},
        {"version without sha256", Fault::digest, good, R"({"digest": "00"})"},
        {"sha256 not a string", Fault::digest, good, R"({"sha256": 12})"},
        {"digest differs", Fault::digest, good, versionJsonFor(tableBytes(magic, {{1, 1}}))},
        {"digest in upper case", Fault::digest, good, [&] {
             // The same digest in capitals must fail, so the comparison is by exact text.
             std::string hex = base::sha256Hex(good);
             for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             return R"({"sha256": ")" + hex + "\"}";
         }()},
    };
}

TEST_F(ContextModelLoaderTest, BigramFailuresSayFormatOrDigest) {
    // Every round rewrites both bigram files, so nothing has to be restored in between.
    for (const BrokenModel& broken : brokenModels("T9BG01")) {
        write("t9_context_bigram.t9ctx", broken.bytes);
        write("t9_context_bigram.version", broken.version.empty() ? versionJsonFor(broken.bytes) : broken.version);
        EXPECT_EQ(loadFailure(), broken.fault == Fault::layout ? "离线上下文模型格式无效" : "离线上下文模型校验失败") << broken.what;
    }
}

TEST_F(ContextModelLoaderTest, TrigramAndFourgramFailuresNameTheModel) {
    for (const auto& [name, magic] : {std::pair{"t9_context_trigram", "T9TG01"}, {"t9_context_fourgram", "T9QG01"}}) {
        const std::string good = tableBytes(magic, {});
        for (const BrokenModel& broken : brokenModels(magic)) {
            write(std::string(name) + ".t9ctx", broken.bytes);
            write(std::string(name) + ".version",
                  broken.version.empty() ? versionJsonFor(broken.bytes) : broken.version);
            // Unlike the bigram, these two models give one message for both kinds of fault, ending
            // in the model's name.
            EXPECT_EQ(loadFailure(), std::string("上下文模型校验失败: ") + name) << name << ": " << broken.what;
        }
        // Puts the good pair back; otherwise the next model's rounds would run with two broken
        // models in the folder.
        writeModel(name, good);
    }
}

TEST_F(ContextModelLoaderTest, ATrigramFileWithTheBigramMagicIsRejected) {
    // The version file matches these bytes, so only the magic can cause the rejection.
    writeModel("t9_context_trigram", tableBytes("T9BG01", {}));
    EXPECT_EQ(loadFailure(), "上下文模型校验失败: t9_context_trigram");
}

TEST_F(ContextModelLoaderTest, VersionFilesThatAreNotJsonThrowTheOutsideJsonError) {
    // 1e999 follows JSON's grammar but exceeds the range of a double; the second text places it
    // beside a sha256 string, and the third nests arrays 60000 deep.
    std::vector<std::string> versions = {"1e999", R"({"sha256":"0","version":1e999})",
                                         std::string(60000, '[') + std::string(60000, ']')};
    for (const auto& file : orvane::testing::fuzzFixtures("context_model_version")) {
        versions.push_back(orvane::testing::readFuzzFixture(file));
    }
    for (const std::string& version : versions) {
        // Only the first 40 characters, since the nested text is 120000 long.
        SCOPED_TRACE(version.substr(0, 40));
        write("t9_context_fourgram.version", version);
        EXPECT_THROW(loadContextModels(folder_), base::OutsideJsonError);
    }
}

TEST_F(ContextModelLoaderTest, UnreadableFilesAndBadJsonPassTheSystemError) {
    write("t9_context_fourgram.version", "{not json");
    EXPECT_THROW(loadContextModels(folder_), base::OutsideJsonError);

    // The damage adds up: the fourgram's version is still broken here, and the trigram's still
    // missing below. The expected errors therefore need the models read in the order bigram,
    // trigram, fourgram.
    std::filesystem::remove(folder_ / "t9_context_trigram.version");
    EXPECT_THROW(loadContextModels(folder_), std::system_error);

    std::filesystem::remove(folder_ / "t9_context_bigram.t9ctx");
    try {
        loadContextModels(folder_);
        // Without this, a load that throws nothing would pass the test unnoticed.
        ADD_FAILURE() << "a missing bigram loaded";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
        // The message has to name the file, so that a failed load shows which one is missing.
        EXPECT_NE(std::string(error.what()).find("t9_context_bigram.t9ctx"), std::string::npos);
    }
}

}  // namespace
}  // namespace orvane::engine
