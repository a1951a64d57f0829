// Writing and reading the launch-intent channel's arguments.
#include "platform/channels/launch_intent_channel.h"

namespace orvane::channels::launch_intent {

Value UrlArguments::encode() const { return Value(ValueMap{{"url", url}}); }

Decoded<UrlArguments> UrlArguments::decode(const Value& value) {
    MapReader reader(value);
    const std::string* url = reader.text("url");
    // A null pointer from the reader becomes the empty text. The lookup comes before takeProblems,
    // so whatever it reports is part of the answer.
    return {UrlArguments{url != nullptr ? *url : std::string()}, reader.takeProblems()};
}

}  // namespace orvane::channels::launch_intent
