// Exception type names through the C++ ABI and stack traces through
// backtrace(3).
#include "app/services/exception_trace.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <typeinfo>

namespace orvane::app {
namespace {

// Produces the two texts a crash event needs about an error: the readable name of its type and the
// calling thread's stack. Both pass their mangled names through one demangler, which falls back to
// the raw name. The stack is the one present at the call, so call it as close to the failure as
// possible.
constexpr int kFrameLimit = 64;

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};

// __cxa_demangle allocates its result with malloc, hence the deleter that calls free.
// "N6orvane3app10QuotaErrorE" becomes "orvane::app::QuotaError".
std::string demangle(const char* mangled) {
    int status = 0;
    const std::unique_ptr<char, FreeDeleter> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status));
    return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
}

// "binary(_ZN3foo3barEv+0x1c) [0x4005]" with the symbol demangled.
std::string readableFrame(std::string_view line) {
    const auto open = line.find('(');
    const auto plus = line.find('+', open);
    // A frame without a symbol, such as "binary(+0x1c)", has the plus right after the parenthesis
    // and is returned unchanged, as is a line in another format.
    if (open == std::string_view::npos || plus == std::string_view::npos || plus == open + 1) return std::string(line);
    const std::string symbol(line.substr(open + 1, plus - open - 1));
    return std::string(line.substr(0, open + 1)) + demangle(symbol.c_str()) + std::string(line.substr(plus));
}

}  // namespace

std::string exceptionTypeName(const std::exception_ptr& error) {
    if (!error) return "unknown";
    try {
        // Rethrowing makes the exception current, which lets the ABI call below report its type
        // even if it does not derive from std::exception: a thrown 42 gives "int".
        std::rethrow_exception(error);
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        return type ? demangle(type->name()) : "unknown";
    }
}

std::string currentStackTrace() {
    void* frames[kFrameLimit];
    const int count = ::backtrace(frames, kFrameLimit);
    // backtrace_symbols returns one allocated block holding the pointers and their strings, so
    // only the outer pointer is freed. It is null when memory runs out, and the loop then writes
    // plain decimal addresses.
    const std::unique_ptr<char*, FreeDeleter> lines(::backtrace_symbols(frames, count));
    std::string trace;
    for (int i = 0; i < count; ++i) {
        trace += lines ? readableFrame(lines.get()[i]) : std::to_string(reinterpret_cast<std::uintptr_t>(frames[i]));
        trace += '\n';
    }
    return trace;
}

}  // namespace orvane::app
