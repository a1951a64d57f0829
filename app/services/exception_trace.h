// What a crash event says about an escaped exception: its type's readable
// name and the stack of the place that caught it.
#pragma once

#include <exception>
#include <string>

namespace orvane::app {

// The demangled name of the exception's dynamic type
// ("orvane::app::QuotaError", "std::out_of_range"); "unknown" when empty.
std::string exceptionTypeName(const std::exception_ptr& error);

// The calling thread's stack, one frame per line, symbol names demangled
// where the binary exports them. Unwinding has already happened when an
// exception is caught, so this is the stack of the catcher (event delivery,
// the detached-task wrapper or the terminate handler), not of the thrower.
std::string currentStackTrace();

}  // namespace orvane::app
