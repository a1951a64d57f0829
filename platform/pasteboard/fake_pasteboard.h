// An in-memory pasteboard for tests: several items, copies by "other
// applications", refusals, and a log of every call that changes it.
#pragma once

#include "platform/pasteboard/pasteboard.h"

#include <QImage>

namespace orvane::pasteboard {

// Main thread only.
class FakePasteboard final : public Pasteboard {
public:
    std::int64_t changeCount() const override { return count_; }
    std::vector<Item> items() const override { return items_; }
    void clearContents() override {
        calls_.push_back("clear");
        items_.clear();
        imageObject_.reset();
        ++count_;
    }
    bool setString(std::string_view text, std::string_view type) override {
        calls_.push_back("setString " + std::string(type));
        if (refuseWrites_) return false;
        items_.push_back({TypedData{std::string(type), std::string(text)}});
        ++count_;
        return true;
    }
    bool writeItems(const std::vector<Item>& items) override {
        calls_.push_back("writeItems " + std::to_string(items.size()));
        if (refuseWrites_) return false;
        items_.insert(items_.end(), items.begin(), items.end());
        ++count_;
        return true;
    }
    // Kept apart from the typed data, as an image object is on the other
    // platform; the item holds the `beside` types.
    bool writeImage(const QImage& image, const Item& beside) override {
        calls_.push_back("writeImage");
        if (refuseWrites_ || image.isNull()) return false;
        items_.push_back(beside);
        imageObject_ = image;
        ++count_;
        return true;
    }
    std::optional<std::string> data(std::string_view type) const override {
        if (items_.empty()) return std::nullopt;
        for (const TypedData& entry : items_.front()) {
            if (entry.type == type) return entry.data;
        }
        return std::nullopt;
    }

    // --- scripting ---
    // Another application replaces the contents, as a copy does.
    void simulateExternalCopy(std::vector<Item> items) {
        items_ = std::move(items);
        imageObject_.reset();
        count_ += 2;  // a clear and a write
    }
    void simulateExternalCopyText(std::string text) {
        simulateExternalCopy({{TypedData{std::string(kPlainTextType), std::move(text)}}});
    }
    void setRefuseWrites(bool refuse) { refuseWrites_ = refuse; }
    // The image object written since the last clear or copy.
    const std::optional<QImage>& imageObject() const { return imageObject_; }
    // "clear", "setString <type>", "writeItems <count>", "writeImage", in order.
    const std::vector<std::string>& calls() const { return calls_; }
    void forgetCalls() { calls_.clear(); }

private:
    std::vector<Item> items_;
    std::int64_t count_ = 0;
    std::optional<QImage> imageObject_;
    bool refuseWrites_ = false;
    std::vector<std::string> calls_;
};

}  // namespace orvane::pasteboard
