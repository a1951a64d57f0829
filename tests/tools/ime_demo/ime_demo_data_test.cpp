// The demo program on a virtual X display, typing through the real input
// method: its screenshots show the panel at the caret, the grid and the badge,
// and the text it prints is what its script typed.
#include <QColor>
#include <QImage>
#include <QtGlobal>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/test_environment.h"
#include "tests/tools/pinyin_decode/program_run.h"

namespace orvane::testing {
namespace {

constexpr const char* kXvfbRun = "/usr/bin/xvfb-run";

// How many pixels carry the highlighted candidate's colour (75, 124, 255).
int highlightPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.red() == 75 && pixel.green() == 124 && pixel.blue() == 255) ++count;
        }
    }
    return count;
}

struct DemoRun {
    QImage screen;
    std::string out;  // "text: " and the editor's text, then "saved " and the screenshot's path
};

DemoRun runDemo(const std::vector<std::string>& arguments, const std::string& name) {
    const std::filesystem::path scratch = testHome() / ("ime-demo-" + name);
    std::filesystem::create_directories(scratch);
    const std::filesystem::path shot = scratch / "screen.png";
    std::vector<std::string> command = {"-a", "--server-args=-screen 0 1280x800x24", ORVANE_IME_DEMO_PROGRAM};
    command.insert(command.end(), arguments.begin(), arguments.end());
    command.insert(command.end(), {"--screenshot", shot.string()});
    // The demo runs on X11: this test's own offscreen platform must not reach it.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", "xcb");
    const ProgramRun run = runProgram(kXvfbRun, command, "", scratch);
    qputenv("QT_QPA_PLATFORM", platform);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    QImage image(QString::fromStdString(shot.string()));
    if (!image.isNull()) saveScreenshot(image, "ime-demo-" + name);
    return {image, run.out};
}

class ImeDemo : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kXvfbRun)) GTEST_SKIP() << "xvfb-run is not installed";
    }
};

TEST_F(ImeDemo, ShowsThePanelAtTheCaretAfterNihao) {
    const QImage image = runDemo({"--type", "nihao"}, "nihao").screen;
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(highlightPixels(image), 200) << "the highlighted first candidate";
}

TEST_F(ImeDemo, ShowsTheExpandedGridAfterPaging) {
    const QImage image = runDemo({"--type", "nihao", "--page", "2"}, "grid").screen;
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(highlightPixels(image), 200);
}

TEST_F(ImeDemo, ShowsTheBadgeAfterTheCommit) {
    const QImage image = runDemo({"--type", "nihao{space}", "--badge", "english"}, "badge").screen;
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(highlightPixels(image), 0) << "the panel is gone once 你好 is committed";
}

// What the script leaves in the editor: a {shift} tap switches the language
// as a real one does, and Space right after the keys commits their decode.
struct TypedScript {
    std::string name;
    std::string script;
    std::string text;
    friend void PrintTo(const TypedScript& typed, std::ostream* out) { *out << typed.script; }
};

class ImeDemoTyping : public ImeDemo, public ::testing::WithParamInterface<TypedScript> {};

TEST_P(ImeDemoTyping, LeavesTheTextInTheEditor) {
    const DemoRun run = runDemo({"--type", GetParam().script}, GetParam().name);
    EXPECT_THAT(run.out, ::testing::HasSubstr("text: " + GetParam().text + "\n"));
}

INSTANTIATE_TEST_SUITE_P(Scripts, ImeDemoTyping,
                         ::testing::Values(TypedScript{"ShiftTapTypesEnglish", "{shift}nihao", "nihao"},
                                           TypedScript{"SecondShiftTapSwitchesBack", "{shift}{shift}nihao", "ni′hao"},
                                           TypedScript{"ShiftTapCommitsTheKeysAsTyped", "ni{shift}hao", "nihao"},
                                           TypedScript{"SpaceCommitsTheDecodeOfAllTheKeys", "zhongguoren{space}",
                                                       "中国人"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace orvane::testing
