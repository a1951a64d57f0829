// Image bytes that every copy of a cloud-clipboard item shares.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace orvane::host {

// The list is copied and compared once a second (publishing, the status
// menu) and holds up to 30 images of a quarter megabyte: copies share one
// buffer, so a copy moves no bytes and two copies compare equal without
// reading them. The bytes never change once made. The Base64 text the
// library's snapshot carries is made on first use and kept with the bytes,
// so a snapshot encodes each image once in its life, not once per call.
//
// Thread use: a value; copies may live on different threads, and base64()
// may be called from any of them.
class SharedImageBytes {
public:
    SharedImageBytes() = default;
    // Implicit, so items are written with plain byte vectors.
    SharedImageBytes(std::vector<std::uint8_t> bytes);  // NOLINT(google-explicit-constructor)

    std::span<const std::uint8_t> bytes() const;
    std::size_t size() const { return bytes().size(); }
    bool empty() const { return size() == 0; }
    std::vector<std::uint8_t> toVector() const;

    // Standard Base64 without line breaks.
    const std::string& base64() const;

    // Byte for byte; copies of one buffer are equal at once.
    friend bool operator==(const SharedImageBytes& first, const SharedImageBytes& second);

private:
    struct Block {
        std::vector<std::uint8_t> bytes;
        mutable std::once_flag encodeOnce;
        mutable std::string base64;
    };
    std::shared_ptr<const Block> block_;
};

}  // namespace orvane::host
