/*
 * Measures what the editor shows on screen. grabScreen copies a screen area, clipped to the
 * screen, into a JUCE RGB image over a connection it opens and closes itself. tapeKnobDials gives
 * where each dial is drawn in design pixels. pointerDegrees reads a dial's pointer angle from such
 * an image, and brightestIn reads how bright an area is.
 */
#include "ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cmath>

namespace host
{

juce::Image grabScreen (juce::Rectangle<int> area)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};

    const int screen = DefaultScreen (display);
    // An area wholly off the screen clips to empty, and then no image is read, so the result stays
    // invalid.
    area = area.getIntersection ({ 0, 0, DisplayWidth (display, screen), DisplayHeight (display, screen) });
    juce::Image image;

    XSync (display, False);
    if (! area.isEmpty())
        if (auto* pixels =
                XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                           (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap))
        {
            image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                {
                    const auto p = XGetPixel (pixels, x, y);
                    // Red, green and blue are taken from bits 16-23, 8-15 and 0-7 of each pixel
                    // value.
                    image.setPixelAt (x, y,
                                      juce::Colour ((juce::uint8) ((p >> 16) & 0xff), (juce::uint8) ((p >> 8) & 0xff),
                                                    (juce::uint8) (p & 0xff)));
                }
            XDestroyImage (pixels);
        }

    XCloseDisplay (display);
    return image;
}

const std::vector<KnobDial>& tapeKnobDials()
{
    // Plate knobs: 80 x 118 with a 64 px dial (radius 64 / 2 / 1.45); the strip's: 60 x 86, a 47 px dial.
    constexpr float plateRadius = 32.0f / 1.45f, stripRadius = 23.5f / 1.45f;
    static const std::vector<KnobDial> dials = {
        { "input", { 224.0f, 336.5f }, plateRadius },    { "asymmetry", { 333.0f, 336.5f }, plateRadius },
        { "headBump", { 441.0f, 336.5f }, plateRadius }, { "hfLoss", { 549.0f, 336.5f }, plateRadius },
        { "emphasis", { 658.0f, 336.5f }, plateRadius }, { "wow", { 77.0f, 500.5f }, plateRadius },
        { "flutter", { 175.0f, 500.5f }, plateRadius },  { "drift", { 272.0f, 500.5f }, plateRadius },
        { "rate", { 370.0f, 500.5f }, plateRadius },     { "spread", { 468.0f, 500.5f }, plateRadius },
        { "hiss", { 565.0f, 500.5f }, plateRadius },     { "mix", { 663.0f, 500.5f }, plateRadius },
        { "output", { 776.0f, 484.5f }, stripRadius },
    };
    return dials;
}

float pointerDegrees (const juce::Image& shot, juce::Point<float> centre, float radius)
{
    // The pointer runs from a seventh of the radius to near the rim; the ring crosses it well inside the cap.
    const auto ring = 0.62f * radius;
    // With 720 samples each step is half a degree.
    constexpr int steps = 720;
    // Points that fall outside the image keep a brightness of 1, so they can never be the darkest.
    std::vector<float> brightness ((size_t) steps, 1.0f);

    for (int i = 0; i < steps; ++i)
    {
        const auto theta = juce::MathConstants<float>::twoPi * (float) i / (float) steps;
        const auto x = (int) std::round (centre.x + ring * std::sin (theta));
        // Subtracting the cosine puts theta 0 straight up and, since screen y runs down, makes
        // angles grow clockwise.
        const auto y = (int) std::round (centre.y - ring * std::cos (theta));

        if (shot.getBounds().contains (x, y))
            brightness[(size_t) i] = shot.getPixelAt (x, y).getBrightness();
    }

    // When samples tie, the earliest one stays the darkest.
    int darkest = 0;
    for (int i = 1; i < steps; ++i)
        if (brightness[(size_t) i] < brightness[(size_t) darkest])
            darkest = i;

    // The middle of the run of nearly as dark samples around the darkest one.
    const auto limit = brightness[(size_t) darkest] + 0.1f;
    // The index wraps both ways, so -1 reads sample 719 and 720 reads sample 0.
    const auto at = [&] (int i)
    {
        return brightness[(size_t) ((i % steps + steps) % steps)];
    };
    int first = darkest, last = darkest;
    // The width check stops the widening when the whole ring is nearly as dark as the darkest
    // point.
    while (last - first < steps && at (first - 1) <= limit)
        --first;
    while (last - first < steps && at (last + 1) <= limit)
        ++last;

    // The run may cross index 0: a run from -20 to 20 gives 0 degrees, and a run from 700 to 740
    // gives 360, which wraps to 0.
    auto degrees = 360.0f * 0.5f * (float) (first + last) / (float) steps;
    while (degrees > 180.0f)
        degrees -= 360.0f;
    while (degrees <= -180.0f)
        degrees += 360.0f;
    return degrees;
}

float brightestIn (const juce::Image& shot, juce::Rectangle<int> area)
{
    // Starting at 0 means an area that misses the image returns 0.
    float brightest = 0.0f;
    area = area.getIntersection (shot.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            brightest = juce::jmax (brightest, shot.getPixelAt (x, y).getBrightness());

    return brightest;
}

} // namespace host
