// A set of 16-bit virtual key codes that never allocates: the key paths
// look keys up and change the set on every keystroke.
#pragma once

#include <bitset>
#include <cstdint>

namespace orvane::host {

class KeyCodeSet {
public:
    bool contains(std::uint16_t keyCode) const { return codes_.test(keyCode); }
    void insert(std::uint16_t keyCode) { codes_.set(keyCode); }
    // Answers whether it was there.
    bool erase(std::uint16_t keyCode) {
        const bool present = codes_.test(keyCode);
        codes_.reset(keyCode);
        return present;
    }
    void clear() { codes_.reset(); }
    bool empty() const { return codes_.none(); }
    std::size_t size() const { return codes_.count(); }

    friend bool operator==(const KeyCodeSet&, const KeyCodeSet&) = default;

private:
    std::bitset<std::size_t{1} << 16> codes_;
};

}  // namespace orvane::host
