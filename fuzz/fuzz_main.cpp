// The libFuzzer program of one harness; ORVANE_FUZZ_HARNESS names its
// namespace (see fuzz_harnesses.h).
#include "fuzz/fuzz_harnesses.h"

#include "base/logger.h"

#include <QCoreApplication>

#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Fallback lines of the parsers' callers would drown the fuzzer's own.
    orvane::base::Logger::instance().setMinimumLevel(orvane::base::LogLevel::Error);
    // The crash uploaders' network objects expect an application object.
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return orvane::fuzz::ORVANE_FUZZ_HARNESS::fuzzOne(data, size);
}
