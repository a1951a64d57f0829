// The platform services the host registers for the library, in the order
// the library's plug-ins are registered.
#pragma once

#include <string>
#include <vector>

namespace orvane::host {

enum class PluginKind { softwareUpdater, directoryLookup, audioRecorder, keyValueStore, urlLauncher };

struct PluginRegistration {
    PluginKind kind;
    std::string name;
    // False while the service has no stand-in yet: the library then finds it missing.
    bool available = false;
    // The key-value store's domain and key prefix, as the library's local store uses them.
    std::string domain;
    std::string keyPrefix;

    friend bool operator==(const PluginRegistration&, const PluginRegistration&) = default;
};

struct GeneratedPlugins {
    std::vector<PluginRegistration> registrations;
};

// The prefix the library's local store puts before every key.
inline constexpr const char* kLibraryKeyPrefix = "flutter.";

// One registration per plug-in, in order.
GeneratedPlugins registerGeneratedPlugins();

}  // namespace orvane::host
