#include "plugin/TavrinAudioProcessor.h"

#include "content/AudioCleaning.h"
#include "content/AudioFileReader.h"
#include "fx/FxIrGenerator.h"
#include "fx/FxParamId.h"

#include <cmath>
#include <cstring>

// The user impulse responses of the nine Convolve units and the rebuilding of every unit's
// response. A loaded file lives in the patch state as a small binary block (int32 channels,
// int32 samples per channel, float64 sample rate, then int16 samples channel by channel,
// all little-endian) in the GUI library's base-64 text form; the decoded audio is kept per
// unit and fed to the generator whenever the unit's settings change.

namespace
{
    constexpr int convolveType = 16;
    constexpr int headerBytes = 16;

    /** The longest file audio a load keeps, in seconds. */
    constexpr double maxFileSeconds = 8.0;
    /** Whatever a header claims, a load never keeps more than 8 s at 384 kHz. */
    constexpr juce::int64 maxLoadSamples = 8 * 384000;
    /** The most samples per channel an embedded block may announce. */
    constexpr juce::int64 maxEmbeddedSamples = 20000000;
    /** Files larger than this are not opened. */
    constexpr juce::int64 maxFileBytes = (juce::int64) 512 * 1024 * 1024;

    int clampIndex (int index) noexcept { return juce::jlimit (0, 2, index); }

    juce::Identifier irKey (int bus, int instance)
    {
        return "fxConvIR" + juce::String (bus) + juce::String (instance);
    }

    juce::Identifier nameKey (int bus, int instance)
    {
        return "fxConvName" + juce::String (bus) + juce::String (instance);
    }


    template <typename Value>
    void writeLittleEndian (char* destination, Value value) noexcept
    {
        static_assert (sizeof (Value) == 2 || sizeof (Value) == 4 || sizeof (Value) == 8);
        std::memcpy (destination, &value, sizeof (Value));
#if JUCE_BIG_ENDIAN
        std::reverse (destination, destination + sizeof (Value));
#endif
    }

    /** The embedded block of an audio buffer at a rate, its samples scaled to full scale. */
    juce::MemoryBlock encodeFileAudio (const juce::AudioBuffer<float>& audio, double sampleRate)
    {
        const auto channels = audio.getNumChannels();
        const auto n = audio.getNumSamples();

        auto peak = 0.000001f;
        for (int ch = 0; ch < channels; ++ch)
            peak = juce::jmax (peak, audio.getMagnitude (ch, 0, n));

        juce::MemoryBlock block ((size_t) headerBytes + (size_t) channels * (size_t) n * 2);
        auto* data = static_cast<char*> (block.getData());

        juce::int64 rateBits = 0;
        std::memcpy (&rateBits, &sampleRate, sizeof (rateBits));
        writeLittleEndian (data, (juce::int32) channels);
        writeLittleEndian (data + 4, (juce::int32) n);
        writeLittleEndian (data + 8, rateBits);

        auto* out = data + headerBytes;
        for (int ch = 0; ch < channels; ++ch)
        {
            const auto* x = audio.getReadPointer (ch);
            for (int i = 0; i < n; ++i, out += 2)
                writeLittleEndian (out, (juce::int16) juce::roundToInt (juce::jlimit (-1.0f, 1.0f, x[i] / peak) * 32767.0f));
        }

        return block;
    }

    /** The file audio and rate of an embedded block, or false when the block is unusable:
        shorter than its header or than the samples it announces, fewer than 2 or more than
        20 million samples, or a rate that is not positive and finite. */
    bool decodeFileAudio (const juce::MemoryBlock& block, juce::AudioBuffer<float>& audio, double& sampleRate)
    {
        if (block.getSize() < (size_t) headerBytes)
            return false;

        const auto* data = static_cast<const char*> (block.getData());
        const auto channels = juce::jlimit (1, 2, (int) juce::ByteOrder::littleEndianInt (data));
        const auto n = (juce::int64) (juce::int32) juce::ByteOrder::littleEndianInt (data + 4);
        const auto rateBits = juce::ByteOrder::littleEndianInt64 (data + 8);
        double rate = 0.0;
        std::memcpy (&rate, &rateBits, sizeof (rate));

        if (n < 2 || n > maxEmbeddedSamples || ! std::isfinite (rate) || rate <= 0.0)
            return false;

        if ((juce::int64) block.getSize() < headerBytes + (juce::int64) channels * n * 2)
            return false;

        audio.setSize (channels, (int) n);
        const auto* in = data + headerBytes;
        for (int ch = 0; ch < channels; ++ch)
        {
            auto* x = audio.getWritePointer (ch);
            for (int i = 0; i < (int) n; ++i, in += 2)
                x[i] = (float) (juce::int16) juce::ByteOrder::littleEndianShort (in) / 32767.0f;
        }

        sampleRate = rate;
        return true;
    }
}

//==============================================================================
bool TavrinAudioProcessor::loadConvolutionFile (int bus, int instance, const juce::File& file)
{
    const auto b = clampIndex (bus), i = clampIndex (instance);

    // Only a regular file with a sane header opens: a header claiming thousands of channels
    // or an absurd rate is refused before anything is read.
    const auto reader = AudioFileReader::openChecked (formatManager, file, maxFileBytes);
    if (reader == nullptr)
        return false;

    const auto rate = reader->sampleRate;
    if (reader->lengthInSamples < 2 || ! std::isfinite (rate) || rate <= 0.0)
        return false;

    const auto channels = juce::jlimit (1, 2, (int) reader->numChannels);
    // The header's length and rate are only believed up to the cap: nothing is sized from them beyond it.
    const auto maxSamples = (juce::int64) juce::jmin (rate * maxFileSeconds, (double) maxLoadSamples);
    const auto n = (int) juce::jmin (reader->lengthInSamples, maxSamples,
                                     AudioFileReader::framesInFile (*reader, file.getSize()));
    if (n < 2)
        return false;

    juce::AudioBuffer<float> audio (channels, n);
    audio.clear();
    if (! reader->read (&audio, 0, n, 0, true, channels == 2))
        return false;

    // A float file may carry NaN, infinity or huge values; they would poison the peak and the samples.
    for (int ch = 0; ch < channels; ++ch)
        AudioCleaning::clean (audio.getWritePointer (ch), (size_t) n);

    {
        const juce::ScopedLock lock (stateLock);
        apvts.state.setProperty (irKey (b, i), encodeFileAudio (audio, rate).toBase64Encoding(), nullptr);
        apvts.state.setProperty (nameKey (b, i), file.getFileNameWithoutExtension(), nullptr);
        restoreConvolutionFiles();
    }

    if (auto* parameter = apvts.getParameter (Fx::paramId (convolveType, "IR", b, i)))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) Fx::userIrKind));

    const juce::ScopedLock lock (stateLock);
    fxBuses[(size_t) b].bank (i).getConvolve().setSignature ({});
    updateConvolutionIrs (false);
    return true;
}

const juce::AudioBuffer<float>& TavrinAudioProcessor::getConvolutionSlot (int bus, int instance) const noexcept
{
    return fxBuses[(size_t) clampIndex (bus)].bank (clampIndex (instance)).getConvolve().getCurrentImpulseResponse();
}

juce::String TavrinAudioProcessor::getConvolutionName (int bus, int instance) const
{
    return apvts.state.getProperty (nameKey (clampIndex (bus), clampIndex (instance))).toString();
}

void TavrinAudioProcessor::restoreConvolutionFiles()
{
    // The editor's loads and a host's restore on its own thread both come here.
    const juce::ScopedLock lock (stateLock);

    for (int bus = 0; bus < Fx::numRacks; ++bus)
    {
        for (int instance = 0; instance < Fx::numInstances; ++instance)
        {
            const auto unit = (size_t) (bus * Fx::numInstances + instance);
            auto& audio = convolutionFiles[unit];
            audio.setSize (0, 0);
            convolutionFileRates[unit] = 0.0;

            const auto text = apvts.state.getProperty (irKey (bus, instance)).toString();
            juce::MemoryBlock block;
            double rate = 0.0;

            if (text.isNotEmpty() && block.fromBase64Encoding (text) && decodeFileAudio (block, audio, rate))
            {
                convolutionFileRates[unit] = rate;
                fxBuses[(size_t) bus].bank (instance).getConvolve().setSignature ({});
            }
            else
            {
                audio.setSize (0, 0);
            }
        }
    }
}

void TavrinAudioProcessor::updateConvolutionIrs (bool force)
{
    // The files, the signatures and the units' responses are shared by the processor's tick,
    // the editor's loads and a host's restore or prepare: one rebuild at a time.
    const juce::ScopedLock lock (stateLock);

    // The rate prepareToPlay stored (44100 before the first prepare). The host's own rate
    // is no help here: it is 0 until the host prepares, and a processor driven directly
    // (offline renders, tests) never sets it.
    const auto rate = currentSampleRate > 0.0 ? currentSampleRate : 48000.0;

    for (int bus = 0; bus < Fx::numRacks; ++bus)
    {
        for (int instance = 0; instance < Fx::numInstances; ++instance)
        {
            const auto value = [&] (const char* suffix)
            {
                const auto* raw = apvts.getRawParameterValue (Fx::paramId (convolveType, suffix, bus, instance));
                jassert (raw != nullptr);
                return raw != nullptr ? raw->load() : 0.0f;
            };

            if (value ("On") < 0.5f)
                continue;

            Fx::IrSettings settings;
            settings.kind = juce::jlimit (0, Fx::userIrKind, (int) value ("IR"));
            settings.size = value ("Size");
            settings.tone = value ("Tone");
            settings.minimumPhase = value ("Min") > 0.5f;
            settings.attack = value ("Attack");
            settings.decay = value ("Decay");
            settings.damp = value ("Damp");

            const auto slot = (size_t) (bus * Fx::numInstances + instance);
            const auto& file = convolutionFiles[slot];
            const auto* fileAudio = file.getNumChannels() > 0 ? &file : nullptr;
            const auto fileRate = convolutionFileRates[slot];
            const auto fileSamples = file.getNumSamples();

            const auto signature = juce::StringArray { juce::String (settings.kind), juce::String (settings.size),
                                                       juce::String (settings.tone), settings.minimumPhase ? "1" : "0",
                                                       juce::String (settings.attack), juce::String (settings.decay),
                                                       juce::String (settings.damp), juce::String (rate),
                                                       juce::String (fileSamples), juce::String (fileRate) }
                                       .joinIntoString ("|");

            auto& unit = fxBuses[(size_t) bus].bank (instance).getConvolve();
            if (! force && signature == unit.getSignature())
                continue;

            unit.setSignature (signature);
            unit.setImpulseResponse (Fx::buildImpulseResponse (settings, rate, fileAudio, fileRate), rate);
        }
    }
}
