// Owning a QObject that may still be inside one of its own signals.
#pragma once

#include <QObject>

#include <memory>

namespace orvane::base {

// Deleting a reply or socket from within its own signal handler crashes;
// the event loop deletes it once the handler has returned.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

template <typename T>
using DeleteLaterPointer = std::unique_ptr<T, DeleteLater>;

}  // namespace orvane::base
