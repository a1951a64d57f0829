// Every method and event of the four host channels, looked up by channel and
// name, with the readers of its arguments and answer: for checking what
// crossed a channel against the contract (the tests' fake host, the road
// tests, a trace).
#pragma once

#include "platform/channels/channel_contract.h"

#include <span>
#include <string_view>
#include <vector>

namespace orvane::channels {

// A value read by its contract: what did not match, and the value written
// again from what was read. A value its contract reads whole writes back
// equal, so a key one side writes under a name the other does not read shows
// up as a difference even where the contract lets the key be absent.
struct ContractReading {
    std::vector<ContractProblem> problems;
    Value rewritten;

    bool matches(const Value& original) const { return problems.empty() && rewritten == original; }
};

struct MethodContract {
    using Reader = ContractReading (*)(const Value&);

    std::string_view channel;
    std::string_view name;
    bool event = false;     // sent without waiting for an answer
    bool fromHost = false;  // the host calls, the library answers
    Reader readArguments = nullptr;
    Reader readAnswer = nullptr;  // null for events
};

class HostChannelCatalogue {
public:
    static std::span<const MethodContract> all();
    // Null for a method the channel does not have.
    static const MethodContract* find(std::string_view channel, std::string_view name);
};

}  // namespace orvane::channels
