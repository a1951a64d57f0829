// Whether the candidate font draws every character of a candidate: the decode
// path's filter, so the panel never shows a missing-glyph box.
#pragma once

#include <string_view>

namespace orvane::ime {

// Thread use: isRenderable is called on the engine's queue while the main
// thread draws; implementations must allow any thread.
class CandidateRenderability {
public:
    virtual ~CandidateRenderability() = default;
    [[nodiscard]] virtual bool isRenderable(std::string_view text) const = 0;
};

// Where nothing is drawn (the controller without windows): every text passes.
class AnyTextRenderable final : public CandidateRenderability {
public:
    [[nodiscard]] bool isRenderable(std::string_view /*text*/) const override { return true; }
};

}  // namespace orvane::ime
