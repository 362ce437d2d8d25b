#pragma once

#include "framework/editor/look/Palette.h"

#include <juce_graphics/juce_graphics.h>

namespace vorn
{

/** What the studio and instrument dials are drawn from: the knob's dial area and the current state of its
    animations, in the knob's own coordinates. The values are the eased ones the knob shows this frame. */
struct DialState
{
    juce::Rectangle<float> area;
    float value = 0.0f; // normalised, sweeping 270 degrees from 135 degrees left of 12 o'clock
    float hover = 0.0f;
    float drag = 0.0f;
    bool bipolar = false; // the value is shown from the centre instead of the start of the range
    bool focused = false;
    int sizeClass = 1;                 // 0 large, 1 medium, 2 small
    const Accent* ownAccent = nullptr; // used instead of the palette's accent when set

    /** Half the dial's width. */
    float halfSize() const noexcept { return area.getWidth() * 0.5f; }
    juce::Point<float> centre() const noexcept { return area.getCentre(); }

    /** The angle (radians, clockwise from 12 o'clock) of a normalised position on the dial's sweep. */
    static float angleOf (float position) noexcept { return position * 4.712389f - 2.3561945f; }
    float valueAngle() const noexcept { return angleOf (value); }

    /** The point at a distance from the centre, at an angle as `angleOf` measures it. */
    juce::Point<float> pointAt (float distance, float angle) const noexcept
    {
        return centre().getPointOnCircumference (distance, angle);
    }

    /** An arc around the centre between two angles. */
    juce::Path arc (float radius, float from, float to) const
    {
        juce::Path p;
        const auto c = centre();
        p.addCentredArc (c.x, c.y, radius, radius, 0.0f, from, to, true);
        return p;
    }
};

} // namespace vorn
