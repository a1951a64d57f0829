// The accessibility questions asked of another application's focused
// element: which element has the focus, what role it plays and whether its
// value can be set.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace orvane::accessibility {

// An element handed out by the probe; only meaningful to the probe that gave it.
struct ElementId {
    std::int64_t value = 0;
    friend bool operator==(const ElementId&, const ElementId&) = default;
};

struct QueryFailed {
    friend bool operator==(const QueryFailed&, const QueryFailed&) = default;
};
struct NoValue {
    friend bool operator==(const NoValue&, const NoValue&) = default;
};
// A role attribute whose value is not a string.
struct NotAString {
    friend bool operator==(const NotAString&, const NotAString&) = default;
};

using FocusedElement = std::variant<ElementId, NoValue, QueryFailed>;
using ElementRole = std::variant<std::string, NotAString, NoValue, QueryFailed>;

// Threads: main thread only.
class FocusedElementProbe {
public:
    virtual ~FocusedElementProbe() = default;
    // The "AXFocusedUIElement" of the application with this process.
    virtual FocusedElement focusedElement(std::int32_t processIdentifier) = 0;
    // The element's "AXRole".
    virtual ElementRole role(ElementId element) = 0;
    // Whether "AXValue" is settable; none when the question itself failed.
    virtual std::optional<bool> isValueSettable(ElementId element) = 0;
};

// Linux cannot look into other applications: no focused element is found.
class UnavailableFocusedElementProbe final : public FocusedElementProbe {
public:
    FocusedElement focusedElement(std::int32_t) override { return NoValue{}; }
    ElementRole role(ElementId) override { return NoValue{}; }
    std::optional<bool> isValueSettable(ElementId) override { return std::nullopt; }
};

// For tests: one scripted focused element per process.
class FakeFocusedElementProbe final : public FocusedElementProbe {
public:
    struct Element {
        ElementRole role = NoValue{};
        std::optional<bool> valueSettable = false;
    };

    void setFocusedElement(std::int32_t processIdentifier, Element element) {
        const ElementId id{++lastId_};
        elements_[id.value] = std::move(element);
        focused_[processIdentifier] = id;
    }
    void setFocusedElementAnswer(std::int32_t processIdentifier, FocusedElement answer) {
        focused_[processIdentifier] = std::move(answer);
    }

    FocusedElement focusedElement(std::int32_t processIdentifier) override {
        ++questions_;
        const auto found = focused_.find(processIdentifier);
        return found == focused_.end() ? FocusedElement(NoValue{}) : found->second;
    }
    ElementRole role(ElementId element) override {
        const auto found = elements_.find(element.value);
        return found == elements_.end() ? ElementRole(QueryFailed{}) : found->second.role;
    }
    std::optional<bool> isValueSettable(ElementId element) override {
        const auto found = elements_.find(element.value);
        return found == elements_.end() ? std::nullopt : found->second.valueSettable;
    }
    int questionCount() const { return questions_; }

private:
    std::map<std::int32_t, FocusedElement> focused_;
    std::map<std::int64_t, Element> elements_;
    std::int64_t lastId_ = 0;
    int questions_ = 0;
};

}  // namespace orvane::accessibility
