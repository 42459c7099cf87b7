/*
 * Converts sampled sounds between float vectors and the text kept in the patch state. Each text
 * form is a pair of functions that must stay in step: the encoder writes little-endian numbers
 * into memory and passes the bytes to Base64Block, and the decoder reverses both steps under a
 * shared size limit. The remaining functions level a sound, check its stored playback rate and
 * reduce it to peaks. No state is kept between calls.
 */
#include "content/NoiseSources.h"

#include "content/AudioCleaning.h"
#include "content/Base64Block.h"

#include <cmath>

namespace NoiseSources
{
void normalisePeak (std::vector<float>& samples) noexcept
{
    float peak = 0.0f;
    for (auto v : samples)
        peak = juce::jmax (peak, std::abs (v));

    // Silence and near-silence stay as they are: dividing by such a small peak would blow noise up
    // to full scale, or divide by zero.
    if (peak > 1.0e-6f)
        for (auto& v : samples)
            v /= peak;
}

int toEmbeddedInteger (float x) noexcept
{
    if (! std::isfinite (x))
        return 0;
    const auto scaled = std::nearbyint ((double) x * 32767.0); // the default rounding mode: ties to even
    return (int) juce::jlimit (-32767.0, 32767.0, scaled);
}

juce::String encodeEmbedded (const std::vector<float>& samples)
{
    juce::MemoryOutputStream out (samples.size() * 2);
    for (auto v : samples)
        out.writeShort ((short) toEmbeddedInteger (v));
    return Base64Block::encode (out.getData(), out.getDataSize());
}

bool decodeEmbedded (const juce::String& text, std::vector<float>& samples)
{
    juce::MemoryBlock block;
    // The checks come before the resize, so a failed decode leaves the caller's vector untouched.
    if (text.isEmpty() || ! Base64Block::decode (text, block, maxEmbeddedBytes) || block.getSize() < 32)
        return false;

    const auto* bytes = static_cast<const char*> (block.getData());
    samples.resize (block.getSize() / 2);
    // The cast to a signed type restores the sign: bytes FF FF read as 65535 and become -1, giving
    // -1 / 32767.
    for (size_t k = 0; k < samples.size(); ++k)
        samples[k] = (float) (juce::int16) juce::ByteOrder::littleEndianShort (bytes + 2 * k) / 32767.0f;
    return true;
}

juce::String encodeCycle (const std::vector<float>& samples)
{
    juce::MemoryOutputStream out (samples.size() * 4);
    for (auto v : samples)
        out.writeFloat (v);
    return Base64Block::encode (out.getData(), out.getDataSize());
}

bool decodeCycle (const juce::String& text, std::vector<float>& samples)
{
    juce::MemoryBlock block;
    if (text.isEmpty() || ! Base64Block::decode (text, block, maxEmbeddedBytes) || block.getSize() < 16)
        return false;

    const auto* bytes = static_cast<const char*> (block.getData());
    samples.resize (block.getSize() / 4);
    for (size_t k = 0; k < samples.size(); ++k)
    {
        const auto bits = juce::ByteOrder::littleEndianInt (bytes + 4 * k);
        float v = 0.0f;
        std::memcpy (&v, &bits, 4);
        samples[k] = v;
    }
    AudioCleaning::clean (samples);
    return true;
}

double embeddedRate (const juce::var& stored) noexcept
{
    if (stored.isVoid())
        return 44100.0;
    const auto rate = (double) stored;
    return std::isfinite (rate) && rate >= 1.0 && rate <= 768000.0 ? rate : 44100.0;
}

std::vector<float> overview (const std::vector<float>& samples, int count)
{
    std::vector<float> peaks;
    const auto n = (juce::int64) samples.size();
    if (count < 1 || n == 0)
        return peaks;

    peaks.resize ((size_t) count, 0.0f);
    for (juce::int64 k = 0; k < count; ++k)
    {
        const auto from = k * n / count;
        // The from + 1 keeps a range from being empty when there are more values than samples:
        // with n = 3 and count = 5, k = 0 would cover 0 up to 0 and is widened to 0 up to 1.
        const auto to = juce::jmin (n, juce::jmax ((k + 1) * n / count, from + 1));
        float peak = 0.0f;
        for (auto i = from; i < to; ++i)
            peak = juce::jmax (peak, std::abs (samples[(size_t) i]));
        peaks[(size_t) k] = peak;
    }
    return peaks;
}
}
