// The system's accessibility trust of this process.
#pragma once

namespace orvane::accessibility {

// Whether asking may put up the system's own prompt. The host never lets it.
enum class TrustPrompt { never, ifUntrusted };

// Threads: main thread only.
class Accessibility {
public:
    virtual ~Accessibility() = default;

    virtual bool isProcessTrusted(TrustPrompt prompt) = 0;
};

// Linux has no such trust: watching keys needs no permission, so the answer
// is a setting (trusted unless a manual run switches it off).
class LinuxAccessibility final : public Accessibility {
public:
    explicit LinuxAccessibility(bool trusted = true) : trusted_(trusted) {}
    bool isProcessTrusted(TrustPrompt) override { return trusted_; }

private:
    bool trusted_;
};

// For tests: a scripted answer; every question is counted, and any question
// that could prompt is counted apart so the test can fail on it.
class RecordingAccessibility final : public Accessibility {
public:
    bool trusted = true;
    int questionCount = 0;
    int promptingQuestionCount = 0;

    bool isProcessTrusted(TrustPrompt prompt) override {
        ++questionCount;
        if (prompt != TrustPrompt::never) ++promptingQuestionCount;
        return trusted;
    }
};

}  // namespace orvane::accessibility
