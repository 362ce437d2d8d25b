/*
 * Every caller shares one object that asks JUCE's real-time modifier state for held buttons on
 * each call.
 */
#include "framework/platform/MouseButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorn
{

namespace
{
class SystemMouseButtons final : public MouseButtons
{
public:
    bool anyButtonDown() const override
    {
        return juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown();
    }
};
} // namespace

MouseButtons& MouseButtons::system()
{
    // Made on first use.
    static SystemMouseButtons buttons;
    return buttons;
}

} // namespace vorn
