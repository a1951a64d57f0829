// The one-listener audio stream: what a replaced listener's subscription may
// still do to its successor.
#include "app/services/streaming/audio_chunk_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane::app {
namespace {

AudioChunkStream::Listener recordingInto(std::vector<std::string>& chunks) {
    return {.onChunk = [&chunks](const QByteArray& chunk) { chunks.push_back(chunk.toStdString()); },
            .onEnd = [] {},
            .onError = [](std::exception_ptr) {}};
}

TEST(AudioChunkStream, AReplacedListenersSubscriptionLeavesItsSuccessorAlone) {
    const auto stream = AudioChunkStream::create();
    std::vector<std::string> first;
    std::vector<std::string> second;
    AudioSubscription replaced = stream->listen(recordingInto(first));
    stream->push("a");
    const AudioSubscription current = stream->listen(recordingInto(second));
    EXPECT_FALSE(replaced.isActive());
    EXPECT_TRUE(current.isActive());

    // The first listener's owner goes away (a failed session being dropped).
    replaced.cancel();
    stream->push("b");
    EXPECT_EQ(first, std::vector<std::string>{"a"});
    EXPECT_EQ(second, std::vector<std::string>{"b"});
    EXPECT_TRUE(current.isActive());
}

}  // namespace
}  // namespace orvane::app
