// The shared test helpers behave as other suites rely on.
#include "tests/support/test_environment.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace orvane::testing {
namespace {

TEST(TestSupportTest, ScreenshotIsSavedAsPngUnderTheBuildFolder) {
    QImage image(8, 4, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));

    // The name holds a slash and a space. The assertions below expect both to come back as
    // underscores, so the picture lands directly in the screenshot folder and not in a subfolder
    // called support.
    const std::filesystem::path path = saveScreenshot(image, "support/self test");

    EXPECT_EQ(path.parent_path(), screenshotFolder());
    EXPECT_EQ(path.filename(), "support_self_test.png");
    const QImage reread(QString::fromStdString(path.string()));
    // A null image has no pixels, so the comparisons below run only after a successful reload.
    ASSERT_FALSE(reread.isNull());
    EXPECT_EQ(reread.size(), image.size());
    EXPECT_EQ(reread.pixelColor(3, 2), QColor(10, 200, 30));
    std::filesystem::remove(path);
}

TEST(TestSupportTest, EmptyScreenshotIsRefused) {
    EXPECT_THROW(saveScreenshot(QImage(), "empty"), std::runtime_error);
}

}  // namespace
}  // namespace orvane::testing
