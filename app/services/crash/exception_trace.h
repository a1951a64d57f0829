// What a crash event says about an escaped exception: its type's readable
// name and the stack of the place that threw it.
#pragma once

#include <exception>
#include <span>
#include <string>
#include <string_view>

namespace orvane::app {

// Opens a trace that is the catcher's stack because the thrower's is unknown.
inline constexpr std::string_view kCatchSiteTraceNote = "(stack where the exception was caught; its throw site is unknown)\n";

// The demangled name of the exception's dynamic type
// ("orvane::app::QuotaError", "std::out_of_range"); "unknown" when empty.
std::string exceptionTypeName(const std::exception_ptr& error);

// The stack where `error` was thrown (throw_site_trace.h). When that is not
// known (made without a throw, thrown on another thread, or an exception that
// many later throws have pushed out), the present stack after
// kCatchSiteTraceNote: unwinding has already happened when an exception is
// caught, so that is the catcher's stack (event delivery, the detached-task
// wrapper or the terminate handler), not the thrower's.
std::string exceptionStackTrace(const std::exception_ptr& error);

// The calling thread's stack, one frame per line.
std::string currentStackTrace();

// One line per return address: "<binary>(<symbol>+0x<offset>) [0x<address>]",
// the symbol demangled where the binary exports it, "<binary>(+0x<offset>)"
// where it does not.
std::string symbolizedFrames(std::span<void* const> returnAddresses);

}  // namespace orvane::app
