// Level of PCM chunks and the WAV container.
#include "platform/audio/pcm_audio.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane::audio {
namespace {

// Builds 16-bit PCM bytes by hand and checks the level meter and the WAV writer and reader against
// them. The same little-endian helper feeds both halves. A parameterised table pairs each buffer
// with an expected level or with no value. The WAV tests put a header in front of such bytes and
// expect the samples back, or a refusal.
QByteArray samples(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int value : values) {
        // The low byte goes first: -300 is 0xFED4, so it is stored as D4 FE.
        bytes.append(static_cast<char>(value & 0xff));
        bytes.append(static_cast<char>((value >> 8) & 0xff));
    }
    return bytes;
}

struct LevelCase {
    const char* name;
    QByteArray pcm;
    // No value means that the buffer holds no whole sample. Silence is different: 3200 zero bytes
    // must give -180.
    std::optional<double> dbfs;
};

class Pcm16DbfsTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(Pcm16DbfsTest, ReadsLittleEndianSignedSamples) {
    const auto& c = GetParam();
    const auto dbfs = pcm16Dbfs(c.pcm.constData(), std::size_t(c.pcm.size()));
    // Presence is compared first, because the next step dereferences both optionals.
    ASSERT_EQ(dbfs.has_value(), c.dbfs.has_value());
    if (c.dbfs) {
        EXPECT_NEAR(*dbfs, *c.dbfs, 0.01);
    }
}

// Half scale is 16384 / 32768 = 0.5, and 20 * log10(0.5) is about -6.02 dBFS.
INSTANTIATE_TEST_SUITE_P(
    Levels, Pcm16DbfsTest,
    ::testing::Values(LevelCase{"empty", QByteArray(), std::nullopt},
                      LevelCase{"one_byte", QByteArray(1, '\x7f'), std::nullopt},
                      LevelCase{"digital_silence", QByteArray(3200, '\0'), -180.0},
                      // -32768 is 0x8000: negative, full scale.
                      LevelCase{"full_scale_negative", samples({-32768, -32768}), 0.0},
                      LevelCase{"half_scale", samples({16384, -16384}), 20 * std::log10(0.5)},
                      // The trailing odd byte is skipped, not read as a sample.
                      LevelCase{"odd_trailing_byte", samples({16384}) + QByteArray(1, '\x7f'), 20 * std::log10(0.5)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WavTest, AHeaderAndItsSamplesReadBack) {
    const QByteArray pcm = samples({1, -1, 300, -300, 32767});
    const QByteArray file = wavHeader(std::size_t(pcm.size()), 16000, 1) + pcm;
    ASSERT_EQ(wavHeader(0, 16000, 1).size(), 44);
    const auto wav = readWav(file);
    ASSERT_TRUE(wav.has_value());
    EXPECT_EQ(wav->sampleRate, 16000);
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->samples, pcm);
}

TEST(WavTest, RefusesWhatIsNotSixteenBitPcmOrIsCutShort) {
    const QByteArray pcm = samples({1, 2, 3});
    QByteArray eightBit = wavHeader(std::size_t(pcm.size()), 16000, 1) + pcm;
    // Byte 34 of the 44-byte header is the low byte of the bits-per-sample field, so this turns 16
    // into 8.
    eightBit[34] = 8;
    EXPECT_FALSE(readWav(eightBit).has_value());
    // The header announces 100 data bytes, but just 6 follow.
    QByteArray truncated = wavHeader(100, 16000, 1) + pcm;
    EXPECT_FALSE(readWav(truncated).has_value()) << "a data size past the end";
    EXPECT_FALSE(readWav(QByteArray("RIFF")).has_value());
}

}  // namespace
}  // namespace orvane::audio
