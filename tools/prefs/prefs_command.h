// The prefs command line: get, set, remove and list preference values.
#pragma once

#include <ostream>
#include <span>
#include <string>

#include "platform/prefs/preference_store.h"

namespace orvane::tools {

// Exit statuses of the prefs command.
enum class PrefsExit : int {
    Success = 0,
    Failure = 1,  // missing key, write not persisted, no preference folder
    Usage = 2,    // bad command, domain, type or value
};

// Runs one command (the arguments after the program name) against `store`:
//   get DOMAIN KEY                 prints the value as JSON
//   set DOMAIN KEY TYPE VALUE      TYPE: string, bool, int, double, json, data (Base64)
//   remove DOMAIN KEY
// (set and remove synchronize the domain before they answer)
//   list DOMAIN                    prints every key and value as one JSON object
// Results go to `out`, messages to `err`.
PrefsExit runPrefsCommand(std::span<const std::string> arguments, prefs::PreferenceStore& store, std::ostream& out,
                          std::ostream& err);

// The usage text.
std::string prefsUsage();

}  // namespace orvane::tools
