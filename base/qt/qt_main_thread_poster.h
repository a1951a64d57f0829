// The production main-thread poster: queued calls on the Qt event loop.
#pragma once

#include <memory>

#include <QObject>

#include "base/main_thread_poster.h"

namespace orvane::base {

// Each task becomes a queued call on a context object that lives on the
// thread which created the poster (the main thread). Tasks still queued when
// the poster goes are dropped with its context object.
//
// Thread use: create and destroy on the main thread; post from any thread
// while the poster exists (the process context owns it, so it outlives the
// engine queue that posts to it).
class QtMainThreadPoster final : public MainThreadPoster {
public:
    QtMainThreadPoster();
    ~QtMainThreadPoster() override;
    QtMainThreadPoster(const QtMainThreadPoster&) = delete;
    QtMainThreadPoster& operator=(const QtMainThreadPoster&) = delete;

    void post(Task task) override;

private:
    std::unique_ptr<QObject> context_;
};

}  // namespace orvane::base
