// Channel trace lines on the "orvane.channels" logging category.
#include "platform/channels/channel_trace.h"

#include "base/redaction.h"

#include <QLoggingCategory>

namespace orvane::channels {
namespace {

// Turns channel traffic into debug log lines. The four calls that report traffic check enabled()
// first, so with debug output off no line is built, then pass their text to write(), the one place
// that redacts and logs. The category's QtWarningMsg threshold keeps debug off until a logging
// rule turns it on.
Q_LOGGING_CATEGORY(channelsCategory, "orvane.channels", QtWarningMsg)

std::string_view directionText(ChannelTrace::Direction direction) {
    switch (direction) {
        case ChannelTrace::Direction::CallSent: return "call sent";
        case ChannelTrace::Direction::EventSent: return "event sent";
        case ChannelTrace::Direction::CallReceived: return "call received";
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // when a new direction has no case.
    return "message";
}

// An error gives its code alone, so code "busy" reads "error busy"; a response that is neither
// success nor error counts as not implemented.
std::string outcomeText(const MethodResponse& response) {
    if (response.isSuccess()) return "success";
    if (const MethodError* error = response.error()) return "error " + error->code;
    return "not implemented";
}

}  // namespace

bool ChannelTrace::enabled() { return channelsCategory().isDebugEnabled(); }

void ChannelTrace::message(Direction direction, std::string_view channel, std::string_view method) {
    if (!enabled()) return;
    write(std::string(directionText(direction)) + " channel=" + std::string(channel) + " method=" + std::string(method));
}

void ChannelTrace::response(std::string_view channel, std::string_view method, const MethodResponse& response) {
    if (!enabled()) return;
    write("answered channel=" + std::string(channel) + " method=" + std::string(method) +
          " outcome=" + outcomeText(response));
}

// No method is named, because the call did not decode. An error at offset 4 reads "reason=at byte
// 4: ...".
void ChannelTrace::malformedCall(std::string_view channel, const DecodeError& error) {
    if (!enabled()) return;
    write("malformed call channel=" + std::string(channel) + " reason=" + error.describe());
}

void ChannelTrace::contractProblems(std::string_view channel, std::string_view method, std::string_view part,
                                    const std::vector<ContractProblem>& problems) {
    // An empty list writes nothing, so callers can pass on the problems of a reading without
    // checking first.
    if (!enabled() || problems.empty()) return;
    write("contract problem channel=" + std::string(channel) + " method=" + std::string(method) + " " +
          std::string(part) + ": " + describeProblems(problems));
}

std::string ChannelTrace::redactForTrace(std::string line) { return base::redactSecrets(line); }

void ChannelTrace::write(std::string line) {
    // noquote() keeps Qt from wrapping the line in quotes and escaping its characters.
    qCDebug(channelsCategory).noquote() << QString::fromStdString(redactForTrace(std::move(line)));
}

}  // namespace orvane::channels
