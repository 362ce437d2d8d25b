/*
 * Holds the bodies of three fuzz targets. Each builds a fresh tape processor under a throwaway
 * preset platform, drives it with the input bytes, and returns text naming the first broken rule,
 * or an empty string. Saved-state inputs are restored and round-tripped through a second
 * processor. Preset inputs are split into files on disk and then loaded. Processing inputs are
 * decoded by a ByteReader into a layout, rate, block sizes, parameter changes and spiked audio. In
 * each target the TemporaryPlatform is declared before the processor, so it is installed before
 * the processor is built and its folders are removed only after the processor is destroyed.
 */
#include "fuzz/FuzzTargets.h"

#include "framework/platform/PresetPlatform.h"
#include "framework/processor/SavedState.h"
#include "tape/processor/TapeProcessor.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace fuzzing
{

namespace
{
/** Reads the input from the front; past its end every read gives zeros. */
class ByteReader
{
public:
    ByteReader (const std::uint8_t* d, std::size_t s) : data (d), size (s) {}

    // Reading past the end returns zero instead of failing, so a short input still decodes to a
    // full set of choices.
    std::uint8_t byte() { return position < size ? data[position++] : 0; }

    // Big-endian: the bytes 01 02 03 04 give 0x01020304, and with only 0x05 left the missing bytes
    // read as zero, giving 0x05000000.
    std::uint32_t word()
    {
        std::uint32_t w = 0;

        for (int i = 0; i < 4; ++i)
            w = (w << 8) | byte();

        return w;
    }

    /** In [low, high]. */
    int between (int low, int high) { return low + (int) (word() % (std::uint32_t) (high - low + 1)); }

    // Reinterprets four bytes as a float bit pattern, so any value can come out, NaN payloads and
    // negative zero included.
    float anyFloat()
    {
        const auto bits = word();
        float f;
        std::memcpy (&f, &bits, sizeof (f));
        return f;
    }

    /** Mostly the values hosts and bad files send that hurt: non-finite, denormal, huge, the ends. */
    float hostileFloat()
    {
        constexpr float specials[] = { std::numeric_limits<float>::quiet_NaN(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(),
                                       1.0e30f,
                                       -1.0e30f,
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::denorm_min(),
                                       -std::numeric_limits<float>::min() / 4.0f,
                                       0.0f,
                                       1.0f,
                                       0.5f,
                                       -0.5f,
                                       2.0f };
        // One byte picks the source. Values 0 to 12 index the specials, 13 to 199 map evenly onto
        // [0, 1] (13 gives 0, 199 gives 1), and 200 to 255 take four more bytes as a raw float.
        const auto pick = byte();

        if (pick < std::size (specials))
            return specials[pick];

        return pick < 200 ? (float) (pick - 13) / 186.0f : anyFloat();
    }

    bool atEnd() const { return position >= size; }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
};

/** A temporary documents folder and trash for every processor made while it lives. */
class TemporaryPlatform
{
public:
    // The folder name carries a random 64-bit number in hex, and getNonexistentChildFile changes
    // the name if it already exists, so runs get separate folders.
    TemporaryPlatform()
        : root (
            juce::File::getSpecialLocation (juce::File::tempDirectory)
                .getNonexistentChildFile (
                    "quarn-fuzz-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()), "", false))
        , previous (vorn::PresetPlatform::getDefault())
    {
        root.createDirectory();
        vorn::PresetPlatform platform;
        platform.documents = std::make_shared<vorn::FixedDocumentsFolder> (documents());
        platform.trash = std::make_shared<vorn::FreedesktopTrash> (root.getChildFile ("Trash"));
        // Opening a folder reports failure and opens nothing, so a fuzz run never launches a file
        // browser.
        platform.folderOpener = std::make_shared<NoFolderOpener>();
        // Installed as the process-wide default, so every processor built while this object lives
        // keeps its presets here; previous was captured in the initialiser list before this call
        // replaces it.
        vorn::PresetPlatform::setDefault (platform);
    }

    // Restores the saved default before deleting the folder, so the default never points at a
    // removed path.
    ~TemporaryPlatform()
    {
        vorn::PresetPlatform::setDefault (previous);
        root.deleteRecursively();
    }

    juce::File documents() const { return root.getChildFile ("Documents"); }
    // fuzzPresetFiles writes its inputs here, and the seed corpus writer reads the same path below
    // its own documents folder.
    juce::File productFolder() const { return documents().getChildFile ("Corvane Engineering").getChildFile ("Tape"); }

private:
    struct NoFolderOpener : vorn::FolderOpener
    {
        bool openFolder (const juce::File&) override { return false; }
    };

    juce::File root;
    vorn::PresetPlatform previous;
};

// Scans every parameter's normalised value and reports the first that is NaN or infinite, with its
// name cut to 100 characters; returns empty when all are finite.
juce::String nonFiniteParameter (juce::AudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
        if (! std::isfinite (parameter->getValue()))
            return "parameter " + parameter->getName (100) + " is " + juce::String (parameter->getValue());

    return {};
}

/** The first parameter whose value differs between the two, as text; empty when every one is the same. */
juce::String differingParameter (juce::AudioProcessor& expected, juce::AudioProcessor& actual)
{
    const auto& wanted = expected.getParameters();
    const auto& found = actual.getParameters();

    if (wanted.size() != found.size())
        return "another number of parameters";

    // Compares by exact equality, so a value that drifts in the last bit counts as different; the
    // 9 decimals in the message make such a drift visible.
    for (int i = 0; i < wanted.size(); ++i)
        if (wanted[i]->getValue() != found[i]->getValue())
            return "parameter " + wanted[i]->getName (100) + " as " + juce::String (found[i]->getValue(), 9) + ", not "
                   + juce::String (wanted[i]->getValue(), 9);

    return {};
}

// Wraps getStateInformation so two states can be compared as whole blocks.
juce::MemoryBlock savedState (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Cuts the input at each occurrence of the separator, scanning left to right without overlap. "A"
// + separator + "B" gives A and B. An input with no separator gives one part, an empty input gives
// one empty part, and a trailing separator gives a final empty part.
std::vector<juce::MemoryBlock> splitAt (const std::uint8_t* data, std::size_t size, const char* separator)
{
    std::vector<juce::MemoryBlock> parts;
    const auto separatorLength = std::strlen (separator);
    std::size_t start = 0;

    for (std::size_t i = 0; i + separatorLength <= size;)
    {
        if (std::memcmp (data + i, separator, separatorLength) == 0)
        {
            // The separator bytes belong to neither neighbouring part.
            parts.emplace_back (data + start, i - start);
            i += separatorLength;
            start = i;
        }
        else
        {
            ++i;
        }
    }

    parts.emplace_back (data + start, size - start);
    return parts;
}
} // namespace

//==============================================================================
juce::String fuzzSavedState (const std::uint8_t* data, std::size_t size)
{
    TemporaryPlatform platform;
    tape::TapeProcessor processor;

    // The low bit of the first byte picks the form, and the rest of the input is the payload; an
    // empty input restores nothing, so only the defaults are checked.
    if (size > 0 && (data[0] & 1) != 0)
    {
        // As copyXmlToBinary writes it: magic, length with the closing zero, text, zero.
        juce::MemoryOutputStream block;
        block.writeInt (0x21324356);
        // The length counts the text plus the closing zero: an input of size 5 gives four text
        // bytes and one zero, so 5.
        block.writeInt ((int) size);
        block.write (data + 1, size - 1);
        block.writeByte (0);
        processor.setStateInformation (block.getData(), (int) block.getDataSize());
    }
    else if (size > 0)
    {
        // The even form hands the payload over unchanged, as a host would.
        processor.setStateInformation (data + 1, (int) size - 1);
    }

    if (auto failure = nonFiniteParameter (processor); failure.isNotEmpty())
        return "after the restore, " + failure;

    // Whatever the plug-in saves, it restores to the same values.
    const auto saved = savedState (processor);
    tape::TapeProcessor other;

    // A second fresh processor reads the saved state, so the check cannot lean on anything left
    // over in the first processor.
    if (! vorn::readSavedState (other, saved.getData(), (int) saved.getSize()))
        return "the state saved after the restore is refused";

    if (auto difference = differingParameter (processor, other); difference.isNotEmpty())
        return "the state saved after the restore gives " + difference;

    // Byte equality of the two saved states catches a state that restores to the same parameters
    // but writes something different.
    if (savedState (other) != saved)
        return "the state saved after the restore does not restore to itself";

    return {};
}

//==============================================================================
juce::String fuzzPresetFiles (const std::uint8_t* data, std::size_t size)
{
    TemporaryPlatform platform;
    const auto parts = splitAt (data, size, presetFileSeparator);
    const auto folder = platform.productFolder();
    // The presets subfolder must exist before the parts from the third one on are written into it.
    folder.getChildFile ("Presets").createDirectory();

    const juce::File files[] = { folder.getChildFile ("Default.vornpreset"), folder.getChildFile ("Favourites.txt") };

    // At most ten parts are used: the first two become the default preset and the favourites file,
    // and the rest become P0 to P7. With three parts only P0 is written; with one part no
    // favourites file is written.
    for (size_t i = 0; i < parts.size() && i < 10; ++i)
    {
        const auto file = i < 2 ? files[i] : folder.getChildFile ("Presets/P" + juce::String (i - 2) + ".vornpreset");
        file.replaceWithData (parts[i].getData(), parts[i].getSize());
    }

    // A fresh instance scans the folder, reads the favourites and applies the default preset.
    tape::TapeProcessor processor;
    auto& presets = processor.presetManager;

    auto check = [&processor] (const char* step) -> juce::String
    {
        if (auto failure = nonFiniteParameter (processor); failure.isNotEmpty())
            return juce::String (step) + ": " + failure;

        return {};
    };

    if (auto failure = check ("at start-up"); failure.isNotEmpty())
        return failure;

    // Every entry is loaded in turn and its edited and favourite queries are run, with the
    // parameters checked after each.
    for (int i = 0; i < (int) presets.getEntries().size(); ++i)
    {
        presets.loadPreset (i);
        // The results are discarded; these calls run that code on whatever state the files
        // produced.
        presets.isEdited();
        presets.isFavourite (i);

        if (auto failure = check ("after loading a preset"); failure.isNotEmpty())
            return failure;
    }

    // A favourite toggled keeps every key the file held, whatever else the file holds.
    if (! presets.getEntries().empty())
    {
        // The favourites are taken before entry 0 is toggled and read back from disk afterwards.
        // Any other key the file held must survive the rewrite; entry 0's own key is exempt
        // because it was the one toggled.
        const auto before = presets.getFavourites();
        const bool was = presets.isFavourite (0);
        presets.setFavourite (0, ! was);
        presets.loadFavourites();

        for (const auto& key : before)
            if (key != presets.favouriteKey (0) && ! presets.getFavourites().contains (key))
                return "a favourite toggled lost the key " + key.quoted();

        // Entry 0 is set back, so the later steps start from the original favourites.
        presets.setFavourite (0, was);
    }

    // Each call below runs one more preset path; their return values are ignored, and only the
    // final parameter check counts.
    presets.loadDefault();
    presets.isEdited();
    presets.reloadCurrent();
    presets.step (1);
    presets.search ("a \"b c\" d");
    presets.getBrowserRows ({});
    presets.getBrowserRows ("e");
    presets.loadInit();
    presets.isEdited();

    return check ("after the default, Init and stepping");
}

//==============================================================================
juce::String fuzzProcessing (const std::uint8_t* data, std::size_t size)
{
    TemporaryPlatform platform;
    ByteReader in (data, size);
    tape::TapeProcessor processor;

    // The low bit of the first byte picks mono, otherwise stereo; the same set is used on input
    // and output.
    const auto channels = (in.byte() & 1) != 0 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channels);
    layout.outputBuses.add (channels);

    if (! processor.setBusesLayout (layout))
        return "the processor refuses the layout " + channels.getDescription();

    // Rates are whole numbers from 8000 to 384000 Hz, and the announced maximum block size can be
    // 0.
    const double sampleRate = in.between (8000, 384000);
    const int maximumBlockSize = in.between (0, 8192);
    processor.prepareToPlay (sampleRate, maximumBlockSize);

    const auto& parameters = processor.getParameters();
    const int numChannels = channels.size();
    // One buffer sized for the largest possible block is reused by every block; n is at most 8192,
    // so it always fits.
    juce::AudioBuffer<float> buffer (numChannels, 8192);
    juce::MidiBuffer midi;
    const int blocks = in.between (1, 4);

    for (int b = 0; b < blocks; ++b)
    {
        // Up to three parameter changes come before each block. Each change targets a parameter
        // picked by index and is optionally wrapped in a change gesture.
        for (int changes = in.between (0, 3); --changes >= 0;)
        {
            auto* parameter = parameters[in.between (0, parameters.size() - 1)];
            const auto value = in.hostileFloat();
            const bool inGesture = (in.byte() & 1) != 0;

            if (inGesture)
                parameter->beginChangeGesture();

            parameter->setValueNotifyingHost (value);

            if (inGesture)
                parameter->endChangeGesture();
        }

        // Mostly the block size the host announced, sometimes any other.
        const int n = (in.byte() & 3) != 0 ? maximumBlockSize : in.between (0, 8192);
        // In the line above, three of the four values of the low two bits keep the announced size.
        // The shape byte sets the test tone's step to 0.01 × (shape + 1) radians per sample, so 0
        // gives 0.01 and 255 gives 2.56.
        const auto shape = in.byte();

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i, 0.8f * std::sin (0.01f * (float) (shape + 1) * (float) i));

        // Up to four spikes replace single samples with hostile values. When n is 0, the spike
        // count is still read, but no positions or values are.
        for (int spikes = in.between (0, 4); --spikes >= 0;)
            if (n > 0)
                buffer.setSample (in.between (0, numChannels - 1), in.between (0, n - 1), in.hostileFloat());

        // The block views the first n samples of the shared buffer's channels without copying, so
        // the processor works in place and its output is read back from the same memory.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), numChannels, n);
        processor.processBlock (block, midi);

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < n; ++i)
                if (! std::isfinite (block.getSample (c, i)))
                    return "output sample " + juce::String (i) + " of block " + juce::String (b) + " is "
                           + juce::String (block.getSample (c, i));

        if (auto failure = nonFiniteParameter (processor); failure.isNotEmpty())
            return "after block " + juce::String (b) + ", " + failure;
    }

    // Reached only when every block has passed.
    processor.releaseResources();
    return {};
}

} // namespace fuzzing
