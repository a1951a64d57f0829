// How the typing harness sees and clicks a controller's candidate panel
// without knowing the controller: the controller's tests implement it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace orvane::testing::typing {

struct PanelView {
    bool visible = false;
    bool pending = false;   // waiting for a decode result (loading card)
    bool failed = false;    // the failure card
    bool expanded = false;
    std::vector<std::string> candidates;  // UTF-8, the panel's whole list
    std::size_t activeCandidateIndex = 0;
    std::size_t pageIndex = 0;

    friend bool operator==(const PanelView&, const PanelView&) = default;
};

class PanelProbe {
public:
    virtual ~PanelProbe() = default;
    virtual PanelView view() const = 0;
    // A click on candidate `index` of the whole list, as the panel's button would.
    virtual void clickCandidate(std::size_t index) = 0;
};

}  // namespace orvane::testing::typing
