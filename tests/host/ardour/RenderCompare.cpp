// Compares two renders of one test signal that Ardour exported: one through the plug-in, one with the
// plug-in deactivated. Finds the lag of the first against the second by correlation and measures how far
// the first differs from the second once aligned.
//
// usage: QuarnArdourRenderCompare <through.wav> <deactivated.wav> <reported latency>
// Prints what it found; exits 0 when the lag is the reported latency and the plug-in changed the audio.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

struct Render
{
    int channels = 0;
    std::vector<float> samples; // interleaved
    std::string error;

    std::size_t frames() const { return channels > 0 ? samples.size() / (std::size_t) channels : 0; }
    float at (std::size_t frame, int channel) const
    {
        return samples[frame * (std::size_t) channels + (std::size_t) channel];
    }
};

std::uint32_t readLittle (const unsigned char* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// Reads a 32-bit float WAV file (plain or extensible format), the only kind the test exports.
Render readFloatWav (const char* path)
{
    Render render;
    std::ifstream file (path, std::ios::binary);
    const std::vector<unsigned char> bytes ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());

    if (bytes.size() < 12 || std::memcmp (bytes.data(), "RIFF", 4) != 0
        || std::memcmp (bytes.data() + 8, "WAVE", 4) != 0)
    {
        render.error = "not a WAV file";
        return render;
    }

    bool isFloat = false;
    int bits = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();)
    {
        const auto size = (std::size_t) readLittle (bytes.data() + at + 4, 4);
        const auto* body = bytes.data() + at + 8;
        const auto available = std::min (size, bytes.size() - at - 8);

        if (std::memcmp (bytes.data() + at, "fmt ", 4) == 0 && available >= 16)
        {
            auto format = readLittle (body, 2);
            if (format == 0xFFFE && available >= 26) // extensible: the subformat's first two bytes
                format = readLittle (body + 24, 2);
            isFloat = format == 3;
            render.channels = (int) readLittle (body + 2, 2);
            bits = (int) readLittle (body + 14, 2);
        }
        else if (std::memcmp (bytes.data() + at, "data", 4) == 0)
        {
            if (! isFloat || bits != 32 || render.channels <= 0)
            {
                render.error = "not 32-bit float samples";
                return render;
            }
            render.samples.resize (available / 4);
            std::memcpy (render.samples.data(), body, render.samples.size() * 4);
            render.samples.resize (render.frames() * (std::size_t) render.channels);
            return render;
        }
        at += 8 + size + (size & 1);
    }

    render.error = "no sample data";
    return render;
}

struct Alignment
{
    long lag = 0;
    double correlation = 0.0; // normalised, at the lag found
};

// The lag of `through` against `reference` with the largest correlation, from -maxEarly to +maxLate
// samples, over a window that starts well after both renders have settled.
Alignment findLag (const Render& through, const Render& reference, std::size_t start, std::size_t length, long maxEarly,
                   long maxLate)
{
    Alignment best;
    double referenceEnergy = 0.0;
    for (int c = 0; c < reference.channels; ++c)
        for (std::size_t i = start; i < start + length; ++i)
            referenceEnergy += (double) reference.at (i, c) * reference.at (i, c);

    double bestSum = 0.0;
    for (long lag = -maxEarly; lag <= maxLate; ++lag)
    {
        double sum = 0.0, energy = 0.0;
        for (int c = 0; c < reference.channels; ++c)
            for (std::size_t i = start; i < start + length; ++i)
            {
                const auto x = (double) through.at ((std::size_t) ((long) i + lag), c);
                sum += x * reference.at (i, c);
                energy += x * x;
            }
        if (sum > bestSum)
        {
            bestSum = sum;
            best.lag = lag;
            best.correlation = energy > 0.0 ? sum / std::sqrt (energy * referenceEnergy) : 0.0;
        }
    }
    return best;
}

// The level, in dB against the reference, of what `through` adds or removes once shifted back by `lag`.
double differenceDecibels (const Render& through, const Render& reference, std::size_t start, std::size_t length,
                           long lag)
{
    double difference = 0.0, energy = 0.0;
    for (int c = 0; c < reference.channels; ++c)
        for (std::size_t i = start; i < start + length; ++i)
        {
            const double x = through.at ((std::size_t) ((long) i + lag), c);
            const double r = reference.at (i, c);
            difference += (x - r) * (x - r);
            energy += r * r;
        }
    if (energy <= 0.0)
        return 0.0;
    return difference > 0.0 ? 10.0 * std::log10 (difference / energy) : -400.0;
}

bool allFinite (const Render& render)
{
    for (const auto s : render.samples)
        if (! std::isfinite (s))
            return false;
    return true;
}

} // namespace

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf (stderr, "usage: %s <through.wav> <deactivated.wav> <reported latency>\n", argv[0]);
        return 2;
    }

    const auto through = readFloatWav (argv[1]);
    const auto reference = readFloatWav (argv[2]);
    const long reported = std::strtol (argv[3], nullptr, 10);

    for (const auto* render : { &through, &reference })
        if (! render->error.empty())
        {
            std::printf ("FAIL: %s: %s\n", render == &through ? argv[1] : argv[2], render->error.c_str());
            return 1;
        }

    // Up to 16384 samples late (far more than any setting's latency) or 2048 early, over a window of
    // 8192 samples from 8192 on: past the test signal's start and the plug-in's own settling.
    constexpr long maxEarly = 2048, maxLate = 16384;
    constexpr std::size_t start = 8192, length = 8192;
    if (through.channels != reference.channels || reference.frames() < start + length + (std::size_t) maxLate
        || through.frames() < start + length + (std::size_t) maxLate)
    {
        std::printf ("FAIL: the renders are too short or differ in channels (%d and %d channels, %zu and %zu frames)\n",
                     through.channels, reference.channels, through.frames(), reference.frames());
        return 1;
    }
    if (! allFinite (through))
    {
        std::printf ("FAIL: the render through the plug-in holds samples that are not finite\n");
        return 1;
    }

    const auto alignment = findLag (through, reference, start, length, maxEarly, maxLate);
    const auto change = differenceDecibels (through, reference, start, length, alignment.lag);
    std::printf ("lag found: %ld samples (correlation %.3f); latency reported: %ld samples\n", alignment.lag,
                 alignment.correlation, reported);
    std::printf ("change against the deactivated render, aligned: %.1f dB\n", change);

    bool passed = true;
    // A render that does not follow its input (silence, noise of its own) has no lag to speak of.
    if (alignment.correlation < 0.5)
    {
        std::printf ("FAIL: the render through the plug-in does not follow the test signal\n");
        passed = false;
    }
    else if (alignment.lag != reported)
    {
        std::printf ("FAIL: the audio lags by %ld samples, but the plug-in reports %ld\n", alignment.lag, reported);
        passed = false;
    }
    // Tape colours the sound well above this; a plug-in that passes the audio untouched is far below it.
    constexpr double leastChange = -40.0;
    if (change < leastChange)
    {
        std::printf ("FAIL: the plug-in left the audio unchanged (%.1f dB, at least %.0f dB expected)\n", change,
                     leastChange);
        passed = false;
    }
    return passed ? 0 : 1;
}
