// Level of PCM chunks and the WAV container.
#include "platform/audio/pcm_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace orvane::audio {
namespace {

// Measures the level of 16-bit little-endian samples and writes and reads the WAV container around
// them. wavHeader() builds its fields with appendLe(), and readWav() takes them apart with
// readLe(), walking the chunks until it meets the samples.
void appendLe(QByteArray& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xff));
}

// The caller makes sure that the bytes exist. The step through uint8_t stops a signed char from
// spreading its sign bit: 80 3E 00 00 reads as 16000.
std::uint32_t readLe(const QByteArray& in, qsizetype at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= std::uint32_t(std::uint8_t(in[at + i])) << (8 * i);
    return value;
}

}  // namespace

// No allocation: the controller calls this for every chunk.
std::optional<double> pcm16Dbfs(const char* data, std::size_t size) {
    // An odd last byte is left out; fewer than two bytes give no level.
    const std::size_t samples = size / 2;
    if (samples == 0) return std::nullopt;
    // Exact in 64 bits: each square is at most 2^30, so 2^33 samples fit.
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < samples; ++i) {
        const auto low = static_cast<std::uint8_t>(data[2 * i]);
        const auto high = static_cast<std::uint8_t>(data[2 * i + 1]);
        const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
        sum += static_cast<std::uint64_t>(std::int32_t(value) * std::int32_t(value));
    }
    // The floor keeps log10 away from zero: digital silence reads as -180 dBFS, and a square wave
    // at +-32767 just under 0.
    const double rms = std::max(std::sqrt(double(sum) / double(samples)) / 32768.0, 1e-9);
    return 20.0 * std::log10(rms);
}

QByteArray wavHeader(std::size_t dataBytes, int sampleRate, int channels) {
    QByteArray header;
    header.reserve(44);
    header.append("RIFF", 4);
    // Counts what follows this field: the 44-byte header less its first 8 bytes, plus the samples.
    // 3200 bytes of data give 3236.
    appendLe(header, static_cast<std::uint32_t>(36 + dataBytes), 4);
    header.append("WAVEfmt ", 8);
    appendLe(header, 16, 4);
    appendLe(header, 1, 2);
    appendLe(header, static_cast<std::uint32_t>(channels), 2);
    appendLe(header, static_cast<std::uint32_t>(sampleRate), 4);
    // Two bytes per sample: 16000 Hz mono gives 32000 bytes per second.
    appendLe(header, static_cast<std::uint32_t>(sampleRate * channels * 2), 4);
    appendLe(header, static_cast<std::uint32_t>(channels * 2), 2);
    appendLe(header, 16, 2);
    header.append("data", 4);
    appendLe(header, static_cast<std::uint32_t>(dataBytes), 4);
    return header;
}

std::optional<WavPcm> readWav(const QByteArray& file) {
    if (file.size() < 12 || std::memcmp(file.constData(), "RIFF", 4) != 0 ||
        std::memcmp(file.constData() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    WavPcm wav;
    bool formatSeen = false;
    qsizetype at = 12;
    while (at + 8 <= file.size()) {
        const QByteArray id = file.mid(at, 4);
        const qsizetype size = readLe(file, at + 4, 4);
        const qsizetype body = at + 8;
        // Compared with the remaining length, so a chunk that claims more than the file holds is
        // refused before its body is read.
        if (size > file.size() - body) return std::nullopt;
        if (id == "fmt ") {
            if (size < 16 || readLe(file, body, 2) != 1 || readLe(file, body + 14, 2) != 16) return std::nullopt;
            wav.channels = static_cast<int>(readLe(file, body + 2, 2));
            wav.sampleRate = static_cast<int>(readLe(file, body + 4, 4));
            formatSeen = true;
        } else if (id == "data") {
            // The format must come first, since channels and rate would otherwise be unknown for
            // these samples.
            if (!formatSeen) return std::nullopt;
            wav.samples = file.mid(body, size);
            return wav;
        }
        // Chunks are padded to an even length: a 5-byte body at offset 20 puts the next chunk at
        // 26. Unknown chunks are skipped this way.
        at = body + size + (size % 2);
    }
    return std::nullopt;
}

}  // namespace orvane::audio
