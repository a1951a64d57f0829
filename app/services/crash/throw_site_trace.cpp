// The interposed throw entry point and the per-thread ring of recent throws.
// Deliberately without <cxxabi.h>: this file defines one of its functions.
#include "app/services/crash/throw_site_trace.h"

#include "app/services/crash/exception_trace.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <span>
#include <typeinfo>

namespace orvane::app {
namespace {

constexpr std::size_t kRememberedThrows = 4;

// Frames recorded before the thrower's: the recorder's own, and one of a
// sanitizer that intercepts backtrace().
constexpr int kRecorderFrames = 2;

// One throw: raw return addresses, starting inside __cxa_throw below.
struct ThrowSite {
    const void* object = nullptr;
    const std::type_info* type = nullptr;
    int frameCount = 0;
    void* frames[kThrowSiteFrameLimit + kRecorderFrames] = {};
};

// The last few throws of a thread, so that exceptions thrown and caught by a
// handler or a destructor while another is in flight do not push that one out
// at once. Plain data: no throw runs an initialiser or allocates for it.
struct RecentThrows {
    ThrowSite sites[kRememberedThrows] = {};
    std::size_t count = 0;  // throws so far; the newest is at (count - 1) % kRememberedThrows
};

thread_local RecentThrows recentThrows;

// As the compiler declares it for every throw expression: the type as void*.
using ThrowFunction = void (*)(void*, void*, void (*)(void*));

// The next __cxa_throw in lookup order (the runtime's). Found at the first
// throw; threads racing there find the same function.
std::atomic<ThrowFunction> nextThrow{nullptr};

ThrowFunction findNextThrow() noexcept {
    ThrowFunction next = nextThrow.load(std::memory_order_acquire);
    if (next != nullptr) return next;
    next = reinterpret_cast<ThrowFunction>(::dlsym(RTLD_NEXT, "__cxa_throw"));
    if (next == nullptr) {
        constexpr char kMessage[] = "throw-site recorder: no C++ runtime __cxa_throw after it\n";
        (void)!::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
        std::abort();
    }
    nextThrow.store(next, std::memory_order_release);
    return next;
}

// Inlined into __cxa_throw, so that the first address it records is there.
[[gnu::always_inline]] inline void rememberThrow(const void* object, const std::type_info* type) noexcept {
    RecentThrows& recent = recentThrows;
    ThrowSite& site = recent.sites[recent.count % kRememberedThrows];
    site.frameCount = ::backtrace(site.frames, kThrowSiteFrameLimit + kRecorderFrames);
    site.object = object;
    site.type = type;
    ++recent.count;
}

// libstdc++'s exception_ptr is one pointer: the object __cxa_throw was given,
// also after std::rethrow_exception (which never calls __cxa_throw). The
// runtime's ABI fixes that layout.
static_assert(sizeof(std::exception_ptr) == sizeof(void*));
const void* thrownObject(const std::exception_ptr& error) {
    const void* object = nullptr;
    std::memcpy(&object, static_cast<const void*>(&error), sizeof object);
    return object;
}

// Newest first: an object address and type seen again belong to the latest throw.
const ThrowSite* findThrowSite(const std::exception_ptr& error) {
    if (!error) return nullptr;
    const void* object = thrownObject(error);
    const std::type_info* type = error.__cxa_exception_type();
    const RecentThrows& recent = recentThrows;
    const std::size_t remembered = std::min(recent.count, kRememberedThrows);
    for (std::size_t back = 1; back <= remembered; ++back) {
        const ThrowSite& site = recent.sites[(recent.count - back) % kRememberedThrows];
        if (site.object == object && site.type == type && site.frameCount > 1) return &site;
    }
    return nullptr;
}

// Whether the return address lies in this file's __cxa_throw, not in a
// sanitizer's function of that name.
bool isInsideRecorder(void* returnAddress) {
    Dl_info found{};
    Dl_info recorder{};
    if (::dladdr(static_cast<char*>(returnAddress) - 1, &found) == 0 || found.dli_sname == nullptr) return false;
    if (::dladdr(reinterpret_cast<void*>(&findNextThrow), &recorder) == 0) return false;
    return found.dli_fbase == recorder.dli_fbase && std::strcmp(found.dli_sname, "__cxa_throw") == 0;
}

// The recorded frames from the thrower's on.
std::span<void* const> throwerFrames(const ThrowSite& site) {
    const std::span<void* const> frames(site.frames, static_cast<std::size_t>(site.frameCount));
    for (std::size_t i = 0; i < frames.size() && i < kRecorderFrames; ++i) {
        if (isInsideRecorder(frames[i])) return frames.subspan(i + 1);
    }
    return frames.subspan(1);
}

}  // namespace

std::optional<std::string> throwSiteStackTrace(const std::exception_ptr& error) {
    const ThrowSite* site = findThrowSite(error);
    if (site == nullptr) return std::nullopt;
    const std::span<void* const> frames = throwerFrames(*site);
    return symbolizedFrames(frames.first(std::min<std::size_t>(frames.size(), kThrowSiteFrameLimit)));
}

bool throwSitesAreRecorded() {
    struct Probe {};
    try {
        throw Probe{};
    } catch (const Probe&) {
        return findThrowSite(std::current_exception()) != nullptr;
    }
}

}  // namespace orvane::app

// The C++ runtime's throw entry point (Itanium C++ ABI), ahead of the
// runtime's own: records, then throws through the next one.
extern "C" [[noreturn, gnu::visibility("default")]] void __cxa_throw(void* object, void* type,
                                                                     void (*destroy)(void*)) {
    orvane::app::rememberThrow(object, static_cast<const std::type_info*>(type));
    orvane::app::findNextThrow()(object, type, destroy);
    __builtin_unreachable();
}
