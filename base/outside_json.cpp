// Parsing outside JSON through nlohmann's event (SAX) interface into a value
// built here, with a depth limit and indexed object keys.
#include "base/outside_json.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace orvane::base {
namespace {

using Members = Json::object_t::Container;

// Objects with fewer keys are searched linearly: most objects are small, and
// an index for each would cost more than it saves.
constexpr std::size_t kIndexedFromKeys = 16;

// Positions of an object's members by key: open addressing over the members
// themselves, so no key is copied.
class MemberIndex {
public:
    bool empty() const { return hashes_.empty(); }

    std::optional<std::size_t> find(const Members& members, std::string_view key, std::size_t hash) const {
        if (slots_.empty()) return std::nullopt;
        for (std::size_t slot = hash & mask(); slots_[slot] != 0; slot = (slot + 1) & mask()) {
            const std::size_t position = slots_[slot] - 1;
            if (hashes_[position] == hash && members[position].first == key) return position;
        }
        return std::nullopt;
    }

    // Indexes the member that was just added last.
    void addLast(std::size_t hash) {
        hashes_.push_back(hash);
        if (2 * hashes_.size() <= slots_.size()) {
            place(hashes_.size() - 1);
            return;
        }
        slots_.assign(std::bit_ceil(4 * hashes_.size()), 0);
        for (std::size_t position = 0; position < hashes_.size(); ++position) place(position);
    }

private:
    std::size_t mask() const { return slots_.size() - 1; }

    void place(std::size_t position) {
        std::size_t slot = hashes_[position] & mask();
        while (slots_[slot] != 0) slot = (slot + 1) & mask();
        slots_[slot] = position + 1;
    }

    std::vector<std::size_t> slots_;   // position + 1, 0 when free; a power of two in size, at most half full
    std::vector<std::size_t> hashes_;  // by position
};

// A list or object whose end has not been read yet.
class OpenContainer {
public:
    explicit OpenContainer(Json empty) : value_(std::move(empty)) {}

    void setKey(std::string key) { pendingKey_ = std::move(key); }

    // Adds `item` to the list, or to the object under the key read last.
    void add(Json item) {
        if (value_.is_array()) {
            value_.get_ref<Json::array_t&>().push_back(std::move(item));
        } else {
            addMember(value_.get_ref<Json::object_t&>(), std::move(item));
        }
    }

    Json take() { return std::move(value_); }

private:
    void addMember(Members& members, Json item) {
        if (members.size() < kIndexedFromKeys) {
            for (auto& [key, value] : members) {
                if (key == pendingKey_) {
                    value = std::move(item);
                    return;
                }
            }
            members.emplace_back(std::move(pendingKey_), std::move(item));
            return;
        }
        const auto hashOf = [](std::string_view key) { return std::hash<std::string_view>{}(key); };
        if (index_.empty()) {
            for (const auto& member : members) index_.addLast(hashOf(member.first));
        }
        const std::size_t hash = hashOf(pendingKey_);
        if (const std::optional<std::size_t> at = index_.find(members, pendingKey_, hash)) {
            members[*at].second = std::move(item);
            return;
        }
        // Growing copies every key (they are const), so grow in larger steps.
        if (members.size() == members.capacity()) members.reserve(4 * members.size());
        members.emplace_back(std::move(pendingKey_), std::move(item));
        index_.addLast(hash);
    }

    Json value_;
    std::string pendingKey_;
    MemberIndex index_;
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
