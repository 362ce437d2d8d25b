// Writes the fuzzers' seed corpus from the plug-in's own output: the states a processor saves (as they
// are, and as XML text) with each factory preset loaded and both A/B slots in use, the preset files,
// default preset and favourites file it writes, and a few processing runs.
//   QuarnSeedCorpus <folder>     writes <folder>/state, <folder>/presets and <folder>/processing

#include "fuzz/FuzzTargets.h"

#include "framework/platform/PresetPlatform.h"
#include "tape/processor/TapeProcessor.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
// Creates the folder on demand and overwrites any earlier file of the same name.
void writeSeed (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& bytes)
{
    folder.createDirectory();
    folder.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize());
}

// Prefixes the selector byte that fuzzSavedState reads: 0 marks a state block and 1 marks XML
// text.
juce::MemoryBlock withFirstByte (std::uint8_t first, const void* data, size_t size)
{
    juce::MemoryBlock seed (&first, 1);
    seed.append (data, size);
    return seed;
}

juce::MemoryBlock fileBytes (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// Seeds one state per entry, in each of the two forms fuzzSavedState accepts.
void writeStateSeeds (const juce::File& folder)
{
    tape::TapeProcessor processor;
    auto& presets = processor.presetManager;

    for (int i = 0; i < (int) presets.getEntries().size(); ++i)
    {
        // For odd i the active A/B slot alternates: i = 1 picks slot 1, i = 3 slot 0 and i = 5
        // slot 1, so states are saved with either slot active.
        presets.loadPreset (i);

        // The other slot holds the previous preset.
        if (i % 2 == 1)
            processor.abCompare.setActive (1 - (i / 2) % 2);

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        writeSeed (folder, "factory-" + juce::String (i) + "-block",
                   withFirstByte (0, state.getData(), state.getSize()));

        // The text form is written only when the block parses back to XML.
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
        {
            const auto text = xml->toString();
            writeSeed (folder, "factory-" + juce::String (i) + "-text",
                       withFirstByte (1, text.toRawUTF8(), text.getNumBytesAsUTF8()));
        }
    }
}

// Builds a user preset library in the temporary documents folder, then packs it into inputs laid
// out the way fuzzPresetFiles splits them: default, favourites, then presets.
void writePresetSeeds (const juce::File& folder, const juce::File& productFolder)
{
    tape::TapeProcessor processor;
    auto& presets = processor.presetManager;
    const auto numFactory = (int) presets.getFactoryPresets().size();

    for (int i = 0; i < numFactory; ++i)
    {
        presets.loadPreset (i);
        // Every other preset gets a description, so the seeds cover presets with and without one.
        presets.saveUserPreset ("Seed " + juce::String (i), i % 2 == 0 ? "a description" : "");
    }

    // The default comes from the middle factory preset: with 7 factory presets it is number 3.
    presets.loadPreset (numFactory / 2);
    presets.saveDefaultPreset();
    // The rescan runs before favourites are set, so the new user presets are among the entries
    // being indexed.
    presets.rescan();

    for (int i = 0; i < (int) presets.getEntries().size(); i += 3)
        presets.setFavourite (i, true);

    const auto separator = juce::MemoryBlock (fuzzing::presetFileSeparator, std::strlen (fuzzing::presetFileSeparator));
    const auto defaultPreset = fileBytes (productFolder.getChildFile ("Default.vornpreset"));
    const auto favourites = fileBytes (productFolder.getChildFile ("Favourites.txt"));

    // Each seed carries up to three user presets: with 7 factory presets the seeds start at 0, 3
    // and 6, and the last holds only Seed 6.
    for (int first = 0; first < numFactory; first += 3)
    {
        juce::MemoryBlock seed (defaultPreset);
        seed.append (separator.getData(), separator.getSize());
        seed.append (favourites.getData(), favourites.getSize());

        for (int i = first; i < juce::jmin (first + 3, numFactory); ++i)
        {
            const auto preset =
                fileBytes (productFolder.getChildFile ("Presets/Seed " + juce::String (i) + ".vornpreset"));
            seed.append (separator.getData(), separator.getSize());
            seed.append (preset.getData(), preset.getSize());
        }

        writeSeed (folder, "presets-from-" + juce::String (first), seed);
    }
}

void writeProcessingSeeds (const juce::File& folder)
{
    // Layout, rate and block size as the target reads them, then parameter changes and blocks.
    juce::Random random (15);

    // Writes twelve seeds of 64 bytes each; the fixed seed of the random generator makes the
    // corpus identical on every run.
    for (int i = 0; i < 12; ++i)
    {
        juce::MemoryBlock seed;

        for (int b = 0; b < 64; ++b)
        {
            const auto byte = (std::uint8_t) random.nextInt (256);
            seed.append (&byte, 1);
        }

        writeSeed (folder, "random-" + juce::String (i), seed);
    }
}
} // namespace

int main (int argc, char** argv)
{
    // Exit code 2 signals wrong usage.
    if (argc != 2)
    {
        std::cerr << "usage: QuarnSeedCorpus <folder>\n";
        return 2;
    }

    // The message manager exists before any processor is made, because the processors' listeners
    // act on the message thread.
    juce::MessageManager::getInstance();
    const juce::File out (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    // The processors write their presets into a folder of their own, never the user's.
    const auto documents = out.getChildFile ("documents");
    // The previous default is restored at the end, before the temporary documents and trash
    // folders are deleted, so only the seed folders remain under out.
    const auto previous = vorn::PresetPlatform::getDefault();
    vorn::PresetPlatform platform;
    platform.documents = std::make_shared<vorn::FixedDocumentsFolder> (documents);
    platform.trash = std::make_shared<vorn::FreedesktopTrash> (out.getChildFile ("trash"));
    vorn::PresetPlatform::setDefault (platform);

    writeStateSeeds (out.getChildFile ("state"));
    writePresetSeeds (out.getChildFile ("presets"), documents.getChildFile ("Corvane Engineering/Tape"));
    writeProcessingSeeds (out.getChildFile ("processing"));

    vorn::PresetPlatform::setDefault (previous);
    documents.deleteRecursively();
    out.getChildFile ("trash").deleteRecursively();
    // Objects registered for deletion at shutdown are removed before the message manager itself.
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
    return 0;
}
