// The general pasteboard on Linux: the desktop's clipboard.
#pragma once

#include "platform/pasteboard/pasteboard.h"

#include <QObject>

#include <memory>

namespace orvane::pasteboard {

// The clipboard keeps no change count, so this one counts every change Qt
// reports from the moment it is made. Needs a QGuiApplication.
class LinuxPasteboard final : public Pasteboard {
public:
    LinuxPasteboard();
    ~LinuxPasteboard() override;
    LinuxPasteboard(const LinuxPasteboard&) = delete;
    LinuxPasteboard& operator=(const LinuxPasteboard&) = delete;

    std::int64_t changeCount() const override { return count_; }

private:
    std::int64_t count_ = 0;
    QObject context_;  // ends the counting connection with this object
};

}  // namespace orvane::pasteboard
