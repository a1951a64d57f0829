// Ownership of a QObject that may still be inside one of its own signals when
// its owner lets go: deletion waits for the event loop.
#pragma once

#include <memory>

#include <QObject>

namespace orvane::base {

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

template <typename T>
using DeleteLaterPointer = std::unique_ptr<T, DeleteLater>;

}  // namespace orvane::base
