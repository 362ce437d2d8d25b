#include "framework/editor/frame/UiSettings.h"

#include "framework/platform/AtomicFileWriter.h"
#include "framework/platform/RegularFileReader.h"
#include "framework/processor/UntrustedXml.h"

namespace vorn
{

namespace
{
// The layout of JUCE's XML properties files, which the family's other readers of the file use.
constexpr const char* fileTag = "PROPERTIES";
constexpr const char* valueTag = "VALUE";
constexpr const char* nameAttribute = "name";
constexpr const char* valueAttribute = "val";

/** What lies at the settings path. */
struct StoredSettings
{
    enum class Kind
    {
        nothing,  // no file, or an empty one: free to write
        settings, // a settings file, read
        other     // anything that must be left alone: not a regular file, too large, not a settings file
    };

    Kind kind = Kind::nothing;
    juce::StringPairArray values;
};

StoredSettings readStoredSettings (const juce::File& file)
{
    StoredSettings stored;

    // exists() only looks at the path; nothing there is opened.
    if (file == juce::File() || ! file.exists())
        return stored;

    const auto text = readRegularFileAsText (file, UiSettings::maxFileBytes);

    if (! text.has_value())
    {
        stored.kind = StoredSettings::Kind::other;
        return stored;
    }

    if (text->trim().isEmpty())
        return stored;

    const auto document = parseUntrustedXml (*text);

    if (document == nullptr || ! document->hasTagName (fileTag))
    {
        stored.kind = StoredSettings::Kind::other;
        return stored;
    }

    stored.kind = StoredSettings::Kind::settings;

    for (const auto* element : document->getChildWithTagNameIterator (valueTag))
    {
        const auto name = element->getStringAttribute (nameAttribute);

        // JUCE keeps a value that is itself XML as a child element.
        if (name.isNotEmpty())
            stored.values.set (name, element->getFirstChildElement() != nullptr
                                         ? element->getFirstChildElement()->toString (
                                             juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                         : element->getStringAttribute (valueAttribute));
    }

    return stored;
}
} // namespace

//==============================================================================
UiSettings::UiSettings (juce::File settingsFile) : file (std::move (settingsFile))
{
    getAllProperties() = readStoredSettings (file).values;
}

bool UiSettings::needsToBeSaved() const
{
    const juce::ScopedLock sl (getLock());
    return needsWriting;
}

bool UiSettings::saveIfNeeded()
{
    const juce::ScopedLock sl (getLock());

    if (! needsWriting)
        return true;

    // Looked at again now: what lies there may have changed since the settings were read.
    if (file == juce::File() || readStoredSettings (file).kind == StoredSettings::Kind::other
        || ! file.getParentDirectory().createDirectory().wasOk())
        return false;

    juce::XmlElement document (fileTag);
    const auto& values = getAllProperties();

    for (int i = 0; i < values.size(); ++i)
    {
        auto* element = document.createNewChildElement (valueTag);
        element->setAttribute (nameAttribute, values.getAllKeys()[i]);
        element->setAttribute (valueAttribute, values.getAllValues()[i]);
    }

    SystemFileWriter writer;

    if (replaceFileAtomically (file, document.toString(), writer) != WriteOutcome::written)
        return false;

    needsWriting = false;
    return true;
}

void UiSettings::propertyChanged()
{
    const juce::ScopedLock sl (getLock());
    needsWriting = true;
}

//==============================================================================
std::unique_ptr<UiSettings> openUiSettings (const AppDataFolder& folder)
{
    return std::make_unique<UiSettings> (folder.getSettingsFile());
}

UiSettings& uiSettings()
{
    static const auto settings = openUiSettings (UserAppDataFolder());
    return *settings;
}

} // namespace vorn
