// A second process for the preference tests: writes keys into a domain, or holds its lock.
//   prefs_test_writer keys ROOT DOMAIN PREFIX COUNT   PREFIX0..PREFIX<COUNT-1> = their index, then synchronize
//   prefs_test_writer churn ROOT DOMAIN               rewrites the domain until killed
//   prefs_test_writer hold-lock ROOT DOMAIN READY RELEASE
//                                                     holds the domain's file lock, creates READY, and
//                                                     lets go once RELEASE exists
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <variant>

#include "base/file_lock.h"
#include "platform/prefs/file_preference_store.h"

namespace {

using orvane::prefs::FilePreferenceStore;

int writeKeys(FilePreferenceStore& store, const std::string& domain, const std::string& prefix, int count) {
    for (int i = 0; i < count; ++i) {
        if (auto result = store.setValue(domain, prefix + std::to_string(i), i); result.wasRefused()) {
            std::cerr << "write " << i << " refused: " << result.reason() << "\n";
            return 1;
        }
    }
    if (auto saved = store.synchronize(domain); !saved) {
        std::cerr << "the keys were not saved: " << saved.reason() << "\n";
        return 1;
    }
    return 0;
}

// Values of changing size, large enough that a kill often lands inside a write.
// Every other round waits for its write, as a program does at exit; the other
// rounds' changes are written by the store's writer thread, so kills land in both.
[[noreturn]] void churn(FilePreferenceStore& store, const std::string& domain) {
    for (std::int64_t round = 0;; ++round) {
        const std::size_t length = static_cast<std::size_t>(round % 7) * 40'000 + 1;
        // Results unchecked: the test judges only the files this process leaves when killed.
        (void)store.setValue(domain, "payload", std::string(length, static_cast<char>('a' + round % 26)));
        (void)store.setValue(domain, "round", round);
        if (round % 2 == 0) (void)store.synchronize(domain);
    }
}

int holdLock(const std::filesystem::path& root, const std::string& domain, const std::filesystem::path& ready,
             const std::filesystem::path& release) {
    std::filesystem::create_directories(root);
    auto lock = orvane::base::FileLock::acquire(root / (domain + ".json.lock"),
                                                orvane::base::FileLock::Wait::UntilFree);
    if (auto* refusal = std::get_if<orvane::base::FileLock::Refusal>(&lock)) {
        std::cerr << refusal->message << "\n";
        return 1;
    }
    std::ofstream(ready) << "locked\n";
    while (!std::filesystem::exists(release)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "keys" && argc == 6) {
        FilePreferenceStore store(argv[2]);
        return writeKeys(store, argv[3], argv[4], std::atoi(argv[5]));
    }
    if (mode == "churn" && argc == 4) {
        // No delay: the writer thread rewrites the file as often as it can.
        FilePreferenceStore store(argv[2], FilePreferenceStore::Options{std::chrono::milliseconds(0)});
        churn(store, argv[3]);
    }
    if (mode == "hold-lock" && argc == 6) return holdLock(argv[2], argv[3], argv[4], argv[5]);
    std::cerr << "usage: prefs_test_writer keys ROOT DOMAIN PREFIX COUNT | churn ROOT DOMAIN |"
                 " hold-lock ROOT DOMAIN READY RELEASE\n";
    return 2;
}
