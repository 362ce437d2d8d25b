#include "framework/compat/FrameTicker.h"

namespace vorn
{

FrameTicker::FrameTicker (juce::Component& component, std::function<void (double)> onFrame)
    : attachment (&component,
                  [&component, onFrame = std::move (onFrame)]
                  {
                      if (wantsFrames (component))
                          onFrame (now());
                  })
{
}

bool FrameTicker::wantsFrames (const juce::Component& component)
{
    // The visibility flags only: isShowing() also asks the window system, which a check made at every frame of every
    // widget must not (each question is a round trip that can leave the window's input waiting in a queue).
    const FrameGate* gate = nullptr;

    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
    {
        if (! c->isVisible())
            return false;

        if (gate == nullptr && c != &component)
            gate = dynamic_cast<const FrameGate*> (c);
    }

    return gate == nullptr || gate->framesWanted();
}

double FrameTicker::now() noexcept
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}

} // namespace vorn
