// The shared caches of LocalStore: the device-id random source.
#include "app/services/store/local_store_memory.h"

namespace orvane::app {

std::uint32_t LocalStoreMemory::nextDeviceIdRandom() {
    if (!random_) {
        std::random_device seed;
        random_.emplace(seed());
    }
    std::uniform_int_distribution<std::uint32_t> below(0, 2147483646u);
    return below(*random_);
}

}  // namespace orvane::app
