// A virtual X server (Xvfb) on a display no one else uses, for starting real
// programs in tests and benchmarks, with its screen captured (xwd) and
// clicked (xdotool).
#pragma once

#include "tests/support/product/running_process.h"

#include <QImage>
#include <QPoint>

#include <string>

namespace orvane::testing {

class VirtualDisplay {
public:
    // Starts the server with one screen of `size`; throws std::runtime_error
    // when it does not report its display within the time limit.
    explicit VirtualDisplay(QSize size = QSize(1280, 800));

    // ":N", for DISPLAY.
    const std::string& name() const { return name_; }

    // The whole screen now. Throws when xwd fails or its dump cannot be read.
    QImage capture() const;

    // Moves the pointer to `point` and clicks the first button there.
    void click(QPoint point) const;

private:
    RunningProcess server_;
    std::string name_;
};

}  // namespace orvane::testing
