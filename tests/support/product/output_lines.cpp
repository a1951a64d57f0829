// Draining a child's pipe on a thread of its own.
#include "tests/support/product/output_lines.h"

#include <cerrno>
#include <stdexcept>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace orvane::testing {

// Bytes flow from the child's pipe through one reader thread into finished lines and an unfinished
// last one, all guarded by one mutex. The reader polls the pipe together with an eventfd, so it
// can sleep without a time limit and still be woken by the destructor. New bytes and the end of
// the pipe both wake callers waiting for a matching line.
OutputLines::OutputLines(int readFd) : readFd_(readFd), stopFd_(::eventfd(0, EFD_CLOEXEC)) {
    if (stopFd_ < 0) {
        ::close(readFd_);
        throw std::runtime_error("cannot create an eventfd for a pipe reader");
    }
    reader_ = std::thread([this] { readUntilClosedOrStopped(); });
}

OutputLines::~OutputLines() {
    // A grandchild may still hold the pipe's write end, so the reader is told
    // to stop rather than waited on for the end of the pipe.
    const std::uint64_t one = 1;
    (void)::write(stopFd_, &one, sizeof one);
    // Joined before the closes: until the reader ends it may still poll or read these descriptors.
    reader_.join();
    ::close(stopFd_);
    ::close(readFd_);
}

void OutputLines::readUntilClosedOrStopped() {
    char buffer[4096];
    for (;;) {
        pollfd watched[2] = {{readFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if ((watched[1].revents & POLLIN) != 0) return;
        // Tests for any event, not just POLLIN: a closed write end may show up as POLLHUP alone,
        // and the read then returns 0 and ends the loop.
        if (watched[0].revents == 0) continue;
        const ssize_t count = ::read(readFd_, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        append(std::string_view(buffer, static_cast<std::size_t>(count)), ProcessClock::now());
    }
    const std::lock_guard lock(mutex_);
    // A last line without a newline still counts, stamped with the moment the pipe ended.
    if (!partial_.empty()) lines_.push_back({ProcessClock::now(), std::move(partial_)});
    closed_ = true;
    changed_.notify_all();
}

void OutputLines::append(std::string_view bytes, ProcessClock::time_point arrived) {
    const std::lock_guard lock(mutex_);
    // If one read brings "ab\ncd" and the next "e\n", the lines are "ab" and "cde", the second
    // stamped with the later read.
    for (const char c : bytes) {
        if (c == '\n') {
            lines_.push_back({arrived, std::move(partial_)});
            partial_.clear();
        } else {
            partial_.push_back(c);
        }
    }
    changed_.notify_all();
}

std::optional<OutputLine> OutputLines::waitFor(const std::function<bool(std::string_view)>& matches,
                                               ProcessClock::duration limit) const {
    const auto deadline = ProcessClock::now() + limit;
    std::unique_lock lock(mutex_);
    std::size_t checked = 0;
    for (;;) {
        for (; checked < lines_.size(); ++checked) {
            // Runs with the mutex held, so `matches` must not call back into this object.
            if (matches(lines_[checked].text)) return lines_[checked];
        }
        if (closed_) return std::nullopt;
        // Lines that came in just as time ran out get one more scan before giving up.
        if (changed_.wait_until(lock, deadline) == std::cv_status::timeout && checked == lines_.size()) {
            return std::nullopt;
        }
    }
}

std::vector<OutputLine> OutputLines::lines() const {
    const std::lock_guard lock(mutex_);
    return lines_;
}

std::string OutputLines::text() const {
    const std::lock_guard lock(mutex_);
    std::string all;
    for (const OutputLine& line : lines_) all += line.text + '\n';
    if (!partial_.empty()) all += partial_;
    return all;
}

}  // namespace orvane::testing
