// Names of the work modes.
#include "app/work_mode.h"

#include <array>

namespace orvane::app {
namespace {

// Maps work modes to their wire names and back. The names are spelled only in workModeName, and
// workModeFromApi searches this list by them, so a new mode must be added to both.
constexpr std::array kModes = {WorkMode::dictate, WorkMode::translate, WorkMode::edit, WorkMode::ask};

}  // namespace

std::string_view workModeName(WorkMode mode) {
    switch (mode) {
        case WorkMode::dictate: return "dictate";
        case WorkMode::translate: return "translate";
        case WorkMode::edit: return "edit";
        case WorkMode::ask: return "ask";
    }
    return "dictate";
}

WorkMode workModeFromApi(std::string_view name) {
    for (WorkMode mode : kModes) {
        if (workModeName(mode) == name) return mode;
    }
    // "Edit" and an empty name both end here.
    return WorkMode::dictate;
}

}  // namespace orvane::app
