#include "base/private_folders.h"

#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

namespace orvane::base {
namespace {

namespace fs = std::filesystem;

fs::path freshPrivateFolder(const std::string& name) {
    const fs::path folder = testing::testHome() / "private-folders" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

mode_t modeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

TEST(PrivateFolders, CreatesEachMissingComponentOwnerOnlyAndLeavesExistingOnesAlone) {
    const fs::path top = freshPrivateFolder("modes");
    fs::create_directory(top / "shared");
    fs::permissions(top / "shared", fs::perms(0755));
    const fs::path target = top / "shared" / "Library" / "Preferences";

    EXPECT_EQ(createPrivateFolders(target), std::nullopt);
    EXPECT_EQ(modeOf(top / "shared"), 0755u);
    EXPECT_EQ(modeOf(top / "shared" / "Library"), 0700u);
    EXPECT_EQ(modeOf(target), 0700u);

    fs::permissions(target, fs::perms(0750));
    EXPECT_EQ(createPrivateFolders(target), std::nullopt);  // already there: nothing changes
    EXPECT_EQ(createPrivateFolders(target / ""), std::nullopt);
    EXPECT_EQ(modeOf(target), 0750u);
}

struct FailureCase {
    const char* name;
    const char* blocked;    // made a file (or a dangling link) below the case's folder
    const char* requested;  // asked for, below the case's folder
    const char* named;      // the path the message names, below the case's folder
    const char* reason;     // a part of the message
};

const FailureCase failureCases[] = {
    {"a file where a parent should be", "Library", "Library/Preferences", "Library/Preferences", "cannot create"},
    {"a file at the folder's name", "Library", "Library", "Library", "is not a folder"},
    {"a dangling link at the folder's name", "link", "link", "link", "cannot reach"},
};

TEST(PrivateFolders, APathThatCannotBeAFolderSaysWhereAndWhy) {
    for (const auto& testCase : failureCases) {
        SCOPED_TRACE(testCase.name);
        const fs::path top = freshPrivateFolder(testCase.name);
        if (std::string_view(testCase.blocked) == "link") {
            fs::create_symlink(top / "nowhere", top / testCase.blocked);
        } else {
            std::ofstream(top / testCase.blocked) << "not a folder";
        }
        const auto problem = createPrivateFolders(top / testCase.requested);
        ASSERT_TRUE(problem);
        EXPECT_NE(problem->find((top / testCase.named).string()), std::string::npos) << *problem;
        EXPECT_NE(problem->find(testCase.reason), std::string::npos) << *problem;
    }
}

}  // namespace
}  // namespace orvane::base
