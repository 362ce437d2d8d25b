#include "Gallery.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace gallery
{

std::vector<Picture>& pictures()
{
    static std::vector<Picture> all;
    return all;
}

Registrar::Registrar (const juce::String& name, std::function<juce::Image()> render)
{
    pictures().push_back ({ name, std::move (render) });
}

} // namespace gallery

// Writes every registered picture as a PNG into the folder given first (the build tree's gallery folder
// by default). Further arguments keep only the pictures whose names contain one of them.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    const auto folder = juce::File (argc > 1 ? juce::String (argv[1]) : juce::String (QUARN_GALLERY_DIR));
    juce::StringArray filters;
    for (auto i = 2; i < argc; ++i)
        filters.add (argv[i]);

    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    auto written = 0;
    for (const auto& picture : gallery::pictures())
    {
        if (! filters.isEmpty()
            && ! std::any_of (filters.begin(), filters.end(),
                              [&] (const auto& f) { return picture.name.contains (f); }))
            continue;

        const auto image = picture.render();
        const auto file = folder.getChildFile (picture.name + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;

        if (! image.isValid() || ! out.openedOk() || ! png.writeImageToStream (image, out))
        {
            std::cerr << "failed: " << picture.name << "\n";
            return 1;
        }

        std::cout << file.getFullPathName() << "\n";
        ++written;
    }

    std::cout << written << " pictures written\n";
    return 0;
}
