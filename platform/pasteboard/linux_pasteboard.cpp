// Counting the desktop clipboard's changes.
#include "platform/pasteboard/linux_pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace orvane::pasteboard {

LinuxPasteboard::LinuxPasteboard() {
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &context_, [this] { ++count_; });
}

LinuxPasteboard::~LinuxPasteboard() = default;

}  // namespace orvane::pasteboard
