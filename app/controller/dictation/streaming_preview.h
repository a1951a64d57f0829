// The live transcript shown in the in-app input while a dictation streams:
// it stands in for the selection taken at the start, each transcript
// replacing the last, and ends either by giving the input its text back or
// by leaving what it shows.
#pragma once

#include "app/controller/controller_context.h"
#include "app/controller/dictation/target_input.h"

#include <QString>

#include <optional>
#include <set>
#include <string>

namespace orvane::app::controller {

enum class PreviewEnd { restoreBaseText, keepShownText };

// Thread use: the main thread.
class StreamingPreview {
public:
    StreamingPreview(ControllerContext& context, TargetInput& target) : context_(context), target_(target) {}

    void begin();
    void replace(const std::string& transcript);
    void finish(PreviewEnd end);

    // The transcript without the code points the user deleted from the preview.
    static QString render(const std::string& transcript, const std::set<int>& deletedOffsets);

private:
    ControllerContext& context_;
    TargetInput& target_;
};

}  // namespace orvane::app::controller
