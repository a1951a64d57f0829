/*
 * Holds image bytes in one reference-counted block and turns them into Base64 on demand. A
 * default-made value has no block and reads as zero bytes and empty text. The constructor fills
 * the block before it becomes const; afterwards only the text changes, once.
 */
#include "macos/Runner/clipboard/shared_image_bytes.h"

#include <QByteArray>

#include <algorithm>

namespace orvane::host {
namespace {

const std::string& emptyText() {
    static const std::string empty;
    return empty;
}

}  // namespace

SharedImageBytes::SharedImageBytes(std::vector<std::uint8_t> bytes) {
    auto block = std::make_shared<Block>();
    block->bytes = std::move(bytes);
    block_ = std::move(block);
}

std::span<const std::uint8_t> SharedImageBytes::bytes() const {
    if (!block_) return {};
    return block_->bytes;
}

std::vector<std::uint8_t> SharedImageBytes::toVector() const {
    const auto view = bytes();
    return {view.begin(), view.end()};
}

const std::string& SharedImageBytes::base64() const {
    if (!block_) return emptyText();
    // The flag sits in the shared block, so the first call through whichever copy encodes, and
    // concurrent callers wait until the text is complete.
    std::call_once(block_->encodeOnce, [block = block_.get()] {
        const auto raw = QByteArray::fromRawData(reinterpret_cast<const char*>(block->bytes.data()),
                                                 static_cast<qsizetype>(block->bytes.size()));
        const QByteArray encoded = raw.toBase64();
        block->base64.assign(encoded.constData(), static_cast<std::size_t>(encoded.size()));
    });
    return block_->base64;
}

// A value without a block equals one made from an empty vector, since both view zero bytes.
bool operator==(const SharedImageBytes& first, const SharedImageBytes& second) {
    if (first.block_ == second.block_) return true;
    const auto a = first.bytes();
    const auto b = second.bytes();
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace orvane::host
