// Exception type names through the C++ ABI and stack traces through
// backtrace(3) and dladdr(3).
#include "app/services/crash/exception_trace.h"

#include "app/services/crash/throw_site_trace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace orvane::app {
namespace {

constexpr int kFrameLimit = 64;

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};

std::string demangle(const char* mangled) {
    int status = 0;
    const std::unique_ptr<char, FreeDeleter> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status));
    return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
}

std::string hex(std::uintptr_t value) {
    char text[2 + 16 + 1];
    std::snprintf(text, sizeof text, "0x%jx", static_cast<std::uintmax_t>(value));
    return text;
}

std::string frameLine(void* returnAddress) {
    const auto address = reinterpret_cast<std::uintptr_t>(returnAddress);
    // Looked up one byte back, inside the call: a call to a function that
    // never returns (a throw) may be the last instruction of its function,
    // and the address after it belongs to the next one.
    Dl_info found{};
    if (address == 0 || ::dladdr(reinterpret_cast<void*>(address - 1), &found) == 0 || found.dli_fname == nullptr) {
        return "[" + hex(address) + "]";
    }
    std::string line = found.dli_fname;
    line += '(';
    if (found.dli_sname != nullptr && found.dli_saddr != nullptr) {
        line += demangle(found.dli_sname);
        line += '+' + hex(address - reinterpret_cast<std::uintptr_t>(found.dli_saddr));
    } else {
        line += '+' + hex(address - reinterpret_cast<std::uintptr_t>(found.dli_fbase));
    }
    line += ") [" + hex(address) + "]";
    return line;
}

}  // namespace

std::string exceptionTypeName(const std::exception_ptr& error) {
    if (!error) return "unknown";
    try {
        std::rethrow_exception(error);
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        return type ? demangle(type->name()) : "unknown";
    }
}

std::string exceptionStackTrace(const std::exception_ptr& error) {
    if (auto thrown = throwSiteStackTrace(error)) return std::move(*thrown);
    return std::string(kCatchSiteTraceNote) + currentStackTrace();
}

std::string currentStackTrace() {
    void* frames[kFrameLimit];
    const int count = ::backtrace(frames, kFrameLimit);
    return symbolizedFrames(std::span<void* const>(frames, static_cast<std::size_t>(count)));
}

std::string symbolizedFrames(std::span<void* const> returnAddresses) {
    std::string trace;
    for (void* address : returnAddresses) {
        trace += frameLine(address);
        trace += '\n';
    }
    return trace;
}

}  // namespace orvane::app
