// 16-bit PCM helpers shared by the recorders: level, and the WAV container.
//
// WAV as written here: the 44-byte canonical header ("RIFF", size - 8,
// "WAVE", a 16-byte "fmt " chunk with format 1 (PCM), channels, sample rate,
// byte rate, block align, 16 bits, then "data" and its size), followed by the
// little-endian samples. Reading accepts any chunk order and skips unknown
// chunks, but only 16-bit PCM.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <optional>

namespace orvane::audio {

// dBFS of the RMS of s16le samples; a trailing odd byte is skipped. No sample
// gives none; digital silence gives -180 (the RMS floor of 1e-9).
std::optional<double> pcm16Dbfs(const char* data, std::size_t size);

QByteArray wavHeader(std::size_t dataBytes, int sampleRate, int channels);

struct WavPcm {
    int sampleRate = 0;
    int channels = 0;
    QByteArray samples;
};
// None when `file` is not a 16-bit PCM WAV.
std::optional<WavPcm> readWav(const QByteArray& file);

}  // namespace orvane::audio
