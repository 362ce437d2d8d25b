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

/** Real key presses through the X server's test extension: they reach whichever window has the keyboard, through
    JUCE's own event handling. Needs an X display. */
class FakeKeyboard
{
public:
    FakeKeyboard();
    ~FakeKeyboard();

    /** False without a display or without the test extension. */
    bool isAvailable() const noexcept { return display != nullptr; }

    /** Presses and releases the key of an X key name ("Tab", "Up", "Return", "a"), with Shift held when asked. */
    void tap (const char* keyName, bool shift = false);

private:
    void* display = nullptr;

    FakeKeyboard (const FakeKeyboard&) = delete;
    FakeKeyboard& operator= (const FakeKeyboard&) = delete;
};

} // namespace testsupport
