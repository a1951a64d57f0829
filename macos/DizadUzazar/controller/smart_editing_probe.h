// The time-limited trace of smart editing; records nothing until its switch
// file and trace file are built.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace orvane::ime {

// Thread use: main thread only.
class SmartEditingProbe {
public:
    using Fields = std::map<std::string, std::string>;
    void record(std::string_view /*event*/, const Fields& /*fields*/) {}
};

}  // namespace orvane::ime
