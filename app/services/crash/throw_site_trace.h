// The stack of the place that threw an exception, kept from the moment of the
// throw until the exception is captured.
//
// How: this library defines the C++ runtime's throw entry point (__cxa_throw),
// which comes before the runtime's own in the dynamic linker's lookup order
// of every program that links the library (it is listed before libstdc++), so
// every throw of the process passes here first, also those from inside
// libstdc++ and Qt. Under AddressSanitizer the sanitizer's own __cxa_throw
// comes first and forwards to this one. The recorder takes the raw return
// addresses of the throwing thread's stack (backtrace(3): no symbols, no
// allocation after its first call) into a fixed per-thread ring of the last
// few throws, keyed by the thrown object's address and type, then calls the
// next __cxa_throw in lookup order. Symbols are looked up only when a trace is
// asked for. Cost: bench/crash (a few microseconds per throw).
//
// Where it cannot work: a program that loads the library with dlopen (the
// runtime's definition then comes first), or an exception handed across
// threads. The trace is then unknown and captures say so (exception_trace.h).
#pragma once

#include <exception>
#include <optional>
#include <string>

namespace orvane::app {

// Frames kept per throw, counted from the thrower.
inline constexpr int kThrowSiteFrameLimit = 32;

// The symbolised stack where `error` was thrown, the throwing function first,
// when this thread threw it among its last few throws; nullopt otherwise
// (made without a throw, e.g. by std::make_exception_ptr; thrown on another
// thread; or pushed out by later throws).
//
// Thread use: any thread; it sees that thread's throws only.
std::optional<std::string> throwSiteStackTrace(const std::exception_ptr& error);

// Whether a throw from this library reaches the recorder, tried with one
// throw of its own: false when another __cxa_throw comes first and does not
// forward (see above).
bool throwSitesAreRecorded();

}  // namespace orvane::app
