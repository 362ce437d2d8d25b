#pragma once

namespace testsupport
{

/** Real pointer input through the X server's test extension, for tests that need what a physical mouse
    sends (a wheel click, say) to arrive through JUCE's own event handling. Needs an X display. */
class FakePointer
{
public:
    FakePointer();
    ~FakePointer();

    /** False without a display or without the test extension. */
    bool isAvailable() const noexcept { return display != nullptr; }

    /** Whether the native window is mapped and viewable yet. */
    bool isViewable (void* nativeWindow) const;

    void moveTo (int screenX, int screenY);

    /** One click of the wheel (X buttons 4 up, 5 down). */
    void wheelClick (bool up);

    /** The left button going down or up where the pointer is. */
    void press();
    void release();

private:
    void* display = nullptr;

    FakePointer (const FakePointer&) = delete;
    FakePointer& operator= (const FakePointer&) = delete;
};

} // namespace testsupport
