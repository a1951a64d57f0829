// The surfaces of a context that draws nothing: fake screens and applicationWindows,
// a recording badge, every text renderable, no panel window, and a probe
// whose switch lies in a folder of the test's own.
#pragma once

#include <filesystem>

#include "base/clock.h"
#include "macos/DizadUzazar/app/input_method_context.h"
#include "macos/DizadUzazar/engine/worker/manual_job_queue.h"
#include "platform/screens/fake_screens.h"
#include "platform/workspace/fake_application_windows.h"
#include "tests/support/input_method/recording_badge_window.h"

namespace orvane::ime::testing {

// One 1440 x 900 screen whose visible frame leaves 25 for the menu bar.
inline const screens::Screen kLaptopScreen{{0, 0, 1440, 900}, {0, 0, 1440, 875}};

// Main thread only; must outlive the context it serves.
class HeadlessSurfaces {
public:
    // The probe's switch and trace live in `probeFolder` (made when missing).
    HeadlessSurfaces(const base::Clock& clock, const std::filesystem::path& probeFolder);

    InputMethodSurfaces surfaces();

    screens::FakeScreens& screens() { return screens_; }
    workspace::FakeApplicationWindows& applicationWindows() { return applicationWindows_; }
    RecordingBadgeWindow& badge() { return badge_; }
    engine::ManualJobQueue& probeQueue() { return probeQueue_; }
    SmartEditingProbe& probe() { return probe_; }
    const SmartEditingProbe::Paths& probePaths() const { return probePaths_; }

private:
    screens::FakeScreens screens_{{kLaptopScreen}};
    workspace::FakeApplicationWindows applicationWindows_;
    RecordingBadgeWindow badge_;
    AnyTextRenderable renderability_;
    engine::ManualJobQueue probeQueue_;
    SmartEditingProbe::Paths probePaths_;
    SmartEditingProbe probe_;
};

}  // namespace orvane::ime::testing
