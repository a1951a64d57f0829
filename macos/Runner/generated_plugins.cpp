// Filling the plug-in registry.
#include "macos/Runner/generated_plugins.h"

#include "app/services/store/local_store.h"

namespace orvane::host {

// The recorder and the URL launcher join as their stand-ins land; the
// updater is the library's own Linux one (it makes it when the host hands
// none), the folders come from the user's library folders and the key-value
// store is the preference store the library's local store already opens.
GeneratedPlugins registerGeneratedPlugins() {
    GeneratedPlugins plugins;
    plugins.registrations = {
        {.kind = PluginKind::softwareUpdater, .name = "software_updater", .available = true},
        {.kind = PluginKind::directoryLookup, .name = "directory_lookup", .available = true},
        {.kind = PluginKind::audioRecorder, .name = "audio_recorder", .available = false},
        {.kind = PluginKind::keyValueStore,
         .name = "key_value_store",
         .available = true,
         .domain = std::string(app::kApplicationDomain),
         .keyPrefix = kLibraryKeyPrefix},
        {.kind = PluginKind::urlLauncher, .name = "url_launcher", .available = false},
    };
    return plugins;
}

}  // namespace orvane::host
