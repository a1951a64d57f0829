// The desktop clipboard's change count, kept by counting Qt's change reports.
#include "platform/pasteboard/linux_pasteboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace orvane::pasteboard {
namespace {

TEST(LinuxPasteboard, CountsEveryChangeFromItsCreationOn) {
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QCoreApplication::processEvents();
    {
        const LinuxPasteboard pasteboard;
        EXPECT_EQ(pasteboard.changeCount(), 0);
        QGuiApplication::clipboard()->setText(QStringLiteral("你好"));
        QCoreApplication::processEvents();
        const std::int64_t afterOne = pasteboard.changeCount();
        EXPECT_GE(afterOne, 1);
        QGuiApplication::clipboard()->clear();
        QCoreApplication::processEvents();
        EXPECT_GT(pasteboard.changeCount(), afterOne);
    }
    // Changes after the pasteboard went reach nobody.
    QGuiApplication::clipboard()->setText(QStringLiteral("after"));
    QCoreApplication::processEvents();
}

}  // namespace
}  // namespace orvane::pasteboard
