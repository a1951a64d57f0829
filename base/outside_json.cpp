// Parsing outside JSON through nlohmann's event (SAX) interface into a value
// built here, with a depth limit and indexed object keys.
#include "base/outside_json.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orvane::base {
namespace {

// Objects with fewer keys are searched linearly: most objects are small, and
// a hash index for each would cost more than it saves.
constexpr std::size_t kIndexedFromKeys = 16;

// A list or object whose end has not been read yet.
class OpenContainer {
public:
    explicit OpenContainer(Json empty) : value_(std::move(empty)) {}

    void setKey(std::string key) { pendingKey_ = std::move(key); }

    // Adds `item` to the list, or to the object under the key read last.
    void add(Json item) {
        if (value_.is_array()) {
            value_.get_ref<Json::array_t&>().push_back(std::move(item));
            return;
        }
        Json::object_t::Container& members = value_.get_ref<Json::object_t&>();
        if (const std::optional<std::size_t> at = positionOf(pendingKey_)) {
            members[*at].second = std::move(item);
            return;
        }
        members.emplace_back(std::move(pendingKey_), std::move(item));
    }

    Json take() { return std::move(value_); }

private:
    std::optional<std::size_t> positionOf(const std::string& key) {
        const Json::object_t::Container& members = value_.get_ref<Json::object_t&>();
        if (members.size() < kIndexedFromKeys) {
            for (std::size_t i = 0; i < members.size(); ++i) {
                if (members[i].first == key) return i;
            }
            return std::nullopt;
        }
        // Keys added since the last look-up join the index now (a repeated
        // key adds no member, so the index never runs ahead).
        for (std::size_t i = keyIndex_.size(); i < members.size(); ++i) keyIndex_.emplace(members[i].first, i);
        const auto found = keyIndex_.find(key);
        return found == keyIndex_.end() ? std::nullopt : std::optional<std::size_t>(found->second);
    }

    Json value_;
    std::string pendingKey_;
    std::unordered_map<std::string, std::size_t> keyIndex_;
};

struct Refusal {
    std::string reason;
    std::optional<std::size_t> offset;  // unknown until looked up for a depth refusal
};

// nlohmann's SAX interface (the member names are its own).
class ValueBuilder {
public:
    explicit ValueBuilder(std::size_t maximumDepth) : maximumDepth_(maximumDepth) {}

    bool null() { return add(Json(nullptr)); }
    bool boolean(bool value) { return add(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return add(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t& /*text*/) { return add(Json(value)); }
    bool string(Json::string_t& value) { return add(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return add(Json(std::move(value))); }

    bool start_object(std::size_t /*size*/) { return open(Json::object()); }
    bool key(Json::string_t& key) {
        open_.back().setKey(std::move(key));
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t /*size*/) { return open(Json::array()); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t position, const std::string& /*lastToken*/,
                     const nlohmann::json::exception& error) {
        refusal_ = Refusal{withoutExceptionId(error.what()), position};
        return false;
    }

    Json takeValue() { return std::move(root_); }
    Refusal takeRefusal() { return std::move(refusal_); }

private:
    // "[json.exception.parse_error.101] parse error at ..." without the bracket.
    static std::string withoutExceptionId(std::string_view message) {
        if (message.starts_with('[')) {
            const std::size_t end = message.find("] ");
            if (end != std::string_view::npos) message.remove_prefix(end + 2);
        }
        return std::string(message);
    }

    bool open(Json empty) {
        if (open_.size() >= maximumDepth_) {
            refusal_ = Refusal{"nested deeper than " + std::to_string(maximumDepth_) + " levels", std::nullopt};
            return false;
        }
        open_.emplace_back(std::move(empty));
        return true;
    }

    bool close() {
        Json finished = open_.back().take();
        open_.pop_back();
        return add(std::move(finished));
    }

    bool add(Json value) {
        if (open_.empty()) {
            root_ = std::move(value);
        } else {
            open_.back().add(std::move(value));
        }
        return true;
    }

    std::size_t maximumDepth_;
    std::vector<OpenContainer> open_;
    Json root_;
    Refusal refusal_;
};

// The offset of the bracket that opens nesting level `level`. The parser
// accepted everything before it, so the texts there are well formed.
std::size_t offsetOfLevel(std::string_view text, std::size_t level) {
    std::size_t depth = 0;
    bool inText = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inText) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inText = false;
            }
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            if (++depth == level) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

}  // namespace

OutsideJsonError::OutsideJsonError(std::string reason, std::size_t offset)
    : std::runtime_error("JSON refused at byte " + std::to_string(offset) + ": " + reason),
      reason_(std::move(reason)),
      offset_(offset) {}

Json parseOutsideJson(std::string_view text, OutsideJsonLimits limits) {
    ValueBuilder builder(limits.maximumDepth);
    if (Json::sax_parse(text.begin(), text.end(), &builder)) return builder.takeValue();
    Refusal refusal = builder.takeRefusal();
    // nlohmann counts reading the end of the input as one more character.
    const std::size_t offset = std::min(refusal.offset.value_or(offsetOfLevel(text, limits.maximumDepth + 1)), text.size());
    throw OutsideJsonError(std::move(refusal.reason), offset);
}

Json parseOutsideJsonOrDiscarded(std::string_view text, OutsideJsonLimits limits) {
    try {
        return parseOutsideJson(text, limits);
    } catch (const OutsideJsonError&) {
        return Json(Json::value_t::discarded);
    }
}

}  // namespace orvane::base
