// The desktop clipboard's change count, kept by counting Qt's change reports.
#include "platform/pasteboard/linux_pasteboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orvane::pasteboard {
namespace {

// Exercises LinuxPasteboard against the one QClipboard the whole process shares, covering the
// change count, typed contents and images. What one case leaves on the clipboard is still there
// for the next, so cases measure the count against a value they read themselves or begin with
// clearContents(). Changes made through QClipboard are followed by processEvents() before the
// count is read, while own writes are checked on both sides of that call. The last two cases form
// a pair: one relaunches this executable filtered to the other and hands it the text through an
// environment variable.
TEST(LinuxPasteboard, CountsEveryChangeFromItsCreationOn) {
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Drains the report of "before" while no pasteboard exists yet; delivered later, it could
    // spoil the zero expected below.
    QCoreApplication::processEvents();
    {
        const LinuxPasteboard pasteboard;
        EXPECT_EQ(pasteboard.changeCount(), 0);
        QGuiApplication::clipboard()->setText(QStringLiteral("你好"));
        QCoreApplication::processEvents();
        const std::int64_t afterOne = pasteboard.changeCount();
        // Only a lower bound, so the test does not depend on how many reports Qt makes for one
        // change.
        EXPECT_GE(afterOne, 1);
        QGuiApplication::clipboard()->clear();
        QCoreApplication::processEvents();
        EXPECT_GT(pasteboard.changeCount(), afterOne);
    }
    // Changes after the pasteboard went reach nobody.
    QGuiApplication::clipboard()->setText(QStringLiteral("after"));
    // Gives a late report the chance to arrive after the destructor ran; a connection left behind
    // would now call into a destroyed object.
    QCoreApplication::processEvents();
}

}  // namespace
}  // namespace orvane::pasteboard

namespace orvane::pasteboard {
namespace {

const std::string kText(kPlainTextType);

TEST(LinuxPasteboard, KeepsTypesAcrossMimeTypesAndCountsItsOwnWritesOnce) {
    LinuxPasteboard pasteboard;
    // Other cases may have left text on the clipboard, so the steps are measured from here:
    // clearing gives start + 1, writing three types as one item gives start + 2.
    const std::int64_t start = pasteboard.changeCount();
    pasteboard.clearContents();
    EXPECT_EQ(pasteboard.changeCount(), start + 1);
    EXPECT_TRUE(pasteboard.writeItems({{TypedData{kText, "你好"}, TypedData{std::string(kTransientType), ""},
                                        TypedData{"com.plaxon.revazodozidir.cloud-clipboard-item", "42"}}}));
    // Counted at once, and Qt's later report of the same write is not counted again.
    EXPECT_EQ(pasteboard.changeCount(), start + 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(pasteboard.changeCount(), start + 2);
    const auto items = pasteboard.items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_THAT(items.front(), ::testing::UnorderedElementsAre(
                                   TypedData{kText, "你好"}, TypedData{std::string(kTransientType), ""},
                                   TypedData{"com.plaxon.revazodozidir.cloud-clipboard-item", "42"}));
    EXPECT_EQ(pasteboard.string(kText), "你好");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("你好"));
    // A type written with no bytes reads back as an empty string, which differs from the nullopt
    // of a type that is not there.
    EXPECT_EQ(pasteboard.data(kTransientType), "");
    EXPECT_EQ(pasteboard.data("public.rtf"), std::nullopt);
}

TEST(LinuxPasteboard, WritesAnImageObjectWithItsMarkerAsOneChange) {
    LinuxPasteboard pasteboard;
    pasteboard.clearContents();
    const std::int64_t cleared = pasteboard.changeCount();
    QImage picture(24, 16, QImage::Format_RGB32);
    // One solid colour without alpha lets any single pixel stand for the whole picture, and PNG is
    // lossless, so it can be compared exactly.
    picture.fill(Qt::blue);
    const std::string marker = "com.plaxon.revazodozidir.cloud-clipboard-item";
    EXPECT_TRUE(pasteboard.writeImage(picture, {TypedData{marker, "6"}}));
    EXPECT_EQ(pasteboard.changeCount(), cleared + 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(pasteboard.changeCount(), cleared + 1) << "Qt's report of the own write is not counted again";

    // Read from Qt directly, as another Qt program would see it, not through the pasteboard under
    // test.
    const QImage offered = qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
    EXPECT_EQ(offered.size(), QSize(24, 16)) << "an image object, offered in every format Qt writes";
    const std::optional<std::string> png = pasteboard.data(kPngType);
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(*png), "PNG").pixelColor(3, 3), QColor(Qt::blue));
    const auto items = pasteboard.items();
    ASSERT_EQ(items.size(), 1u);
    std::vector<std::string> types;
    for (const TypedData& entry : items.front()) types.push_back(entry.type);
    // The image counts as a single PNG entry beside the marker, however many image formats Qt
    // offers for it.
    EXPECT_THAT(types, ::testing::UnorderedElementsAre(marker, std::string(kPngType)));

    EXPECT_FALSE(pasteboard.writeImage(QImage(), {TypedData{marker, "7"}})) << "no picture, nothing written";
    EXPECT_EQ(pasteboard.changeCount(), cleared + 1);
    // Still "6" and not "7": the refused write left the earlier contents in place and did not
    // replace just the marker.
    EXPECT_EQ(pasteboard.data(marker), "6");
}

TEST(LinuxPasteboard, MergesSeveralItemsIntoTheOneTheClipboardHolds) {
    LinuxPasteboard pasteboard;
    pasteboard.clearContents();
    // Both items carry plain text and the earlier one wins, so "second" is dropped; "public.png"
    // occurs only in the later item and is kept. Its "P" is no real picture, which shows that the
    // bytes pass through unchecked.
    EXPECT_TRUE(pasteboard.writeItems({{TypedData{kText, "first"}}, {TypedData{kText, "second"}, TypedData{"public.png", "P"}}}));
    const auto items = pasteboard.items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_THAT(items.front(), ::testing::UnorderedElementsAre(TypedData{kText, "first"}, TypedData{"public.png", "P"}));
    pasteboard.clearContents();
    // A cleared clipboard yields no items at all, not one item without types.
    EXPECT_TRUE(pasteboard.items().empty());
}

TEST(LinuxPasteboard, ACopyByAnotherApplicationMovesTheCount) {
    LinuxPasteboard pasteboard;
    const std::int64_t before = pasteboard.changeCount();
    QGuiApplication::clipboard()->setText(QStringLiteral("copied elsewhere"));  // not through the pasteboard
    QCoreApplication::processEvents();
    EXPECT_GT(pasteboard.changeCount(), before);
    EXPECT_EQ(pasteboard.string(kText), "copied elsewhere");
}

// Under a real X server only: another process takes the clipboard.
TEST(LinuxPasteboard, AnotherProcessCopyingMovesTheCount) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        GTEST_SKIP() << "needs an X server: run under xvfb-run with -platform xcb";
    }
    LinuxPasteboard pasteboard;
    pasteboard.clearContents();
    const std::int64_t before = pasteboard.changeCount();
    QProcess child;
    child.setProcessEnvironment([] {
        // setProcessEnvironment replaces the child's whole environment, so it starts from a copy
        // of this one; DISPLAY has to survive for the child to reach the same X server.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ORVANE_PASTEBOARD_CHILD_COPY"), QStringLiteral("来自另一个程序"));
        return environment;
    }());
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("-platform"), QStringLiteral("xcb"),
                 QStringLiteral("--gtest_filter=LinuxPasteboardChild.CopiesWhenAsked")});
    QDeadlineTimer deadline(10000);
    // The count moves only while this process handles events, so it polls instead of blocking on
    // the child. A child that never copies ends the loop after 10 seconds, and the expectations
    // below then fail.
    while (pasteboard.changeCount() == before && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_GT(pasteboard.changeCount(), before);
    EXPECT_EQ(pasteboard.string(kText), "来自另一个程序");
    // The child stays for about three seconds after copying; waiting here keeps the QProcess from
    // being destroyed while it still runs.
    child.waitForFinished(10000);
}

// The other process of the test above; does nothing unless asked.
TEST(LinuxPasteboardChild, CopiesWhenAsked) {
    // An unset variable also reads as empty, so an ordinary run of the whole suite skips this
    // case.
    const QByteArray text = qgetenv("ORVANE_PASTEBOARD_CHILD_COPY");
    if (text.isEmpty()) GTEST_SKIP() << "only run as the child of another test";
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
    // Under X11 the copying program itself hands out the data on request, so it must stay alive
    // and handle events while the parent reads.
    QDeadlineTimer deadline(3000);
    while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

}  // namespace
}  // namespace orvane::pasteboard
