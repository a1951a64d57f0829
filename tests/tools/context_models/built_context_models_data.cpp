// The context models the build wrote: they load, and common text outscores its misspellings.
#include <gtest/gtest.h>

#include "macos/DizadUzazar/engine/model/context_model.h"
#include "macos/DizadUzazar/engine/model/context_model_keys.h"
#include "macos/DizadUzazar/engine/model/context_model_loader.h"

namespace orvane::engine {
namespace {

// Loaded at the first call and shared by both tests, so the files are read once per process. A
// load that throws leaves the static uninitialised, and the next call tries again.
const ContextModel& builtModel() {
    static const ContextModel model(loadContextModels(ORVANE_RESOURCE_DIR), {});
    return model;
}

TEST(BuiltContextModels, LoadWithRecordsInEveryTable) {
    const ContextModelTables& tables = builtModel().tables();
    // The floor of 1000 catches a table that loads correctly but is empty or nearly so, without
    // tying the test to one corpus.
    EXPECT_GT(tables.bigram.recordCount(), 1000u);
    EXPECT_GT(tables.trigram.recordCount(), 1000u);
    EXPECT_GT(tables.fourgram.recordCount(), 1000u);
}

// Each row compares two candidates after the same context, so only the candidate can change the
// score. The empty contexts test a word by itself; the others, such as 我想 before 吃饭 and 迟饭, test
// the continuation as well.
TEST(BuiltContextModels, CommonTextOutscoresItsMisspelling) {
    const struct {
        const char* context;
        const char* common;
        const char* misspelt;
    } cases[] = {
        {"", "你好", "你坏"},       {"", "我们", "我门"},   {"", "今天", "今填"},
        {"我想", "吃饭", "迟饭"},   {"今天", "天气", "天器"}, {"谢谢", "你", "泥"},
    };
    for (const auto& c : cases) {
        EXPECT_GT(builtModel().contextScore(c.context, c.common), builtModel().contextScore(c.context, c.misspelt))
            << c.context << c.common << " vs " << c.context << c.misspelt;
    }
}

}  // namespace
}  // namespace orvane::engine
