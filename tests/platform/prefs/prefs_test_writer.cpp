// A second process for the preference tests: writes keys into a domain.
//   prefs_test_writer keys ROOT DOMAIN PREFIX COUNT   PREFIX0..PREFIX<COUNT-1> = their index
//   prefs_test_writer churn ROOT DOMAIN               rewrites the domain until killed
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/prefs/file_preference_store.h"

namespace {

int writeKeys(orvane::prefs::FilePreferenceStore& store, const std::string& domain, const std::string& prefix,
              int count) {
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        if (auto result = store.setValue(domain, prefix + std::to_string(i), i); !result) {
            std::cerr << "write " << i << " failed: " << result.reason() << "\n";
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

// Values of changing size, large enough that a kill often lands inside a write.
[[noreturn]] void churn(orvane::prefs::FilePreferenceStore& store, const std::string& domain) {
    for (std::int64_t round = 0;; ++round) {
        const std::size_t length = static_cast<std::size_t>(round % 7) * 40'000 + 1;
        (void)store.setValue(domain, "payload", std::string(length, static_cast<char>('a' + round % 26)));
        (void)store.setValue(domain, "round", round);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "keys" && argc == 6) {
        orvane::prefs::FilePreferenceStore store(argv[2]);
        return writeKeys(store, argv[3], argv[4], std::atoi(argv[5]));
    }
    if (mode == "churn" && argc == 4) {
        orvane::prefs::FilePreferenceStore store(argv[2]);
        churn(store, argv[3]);
    }
    std::cerr << "usage: prefs_test_writer keys ROOT DOMAIN PREFIX COUNT | churn ROOT DOMAIN\n";
    return 2;
}
