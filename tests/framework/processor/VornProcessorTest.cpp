/*
 * Exercises the VornProcessor frame through TestProduct: which bus layouts it accepts, the buses
 * and parameters it builds, and how parameter gestures turn into undo transactions. The
 * GestureUndo fixture reads saved values back through the state tree, so each check sees both the
 * live parameter and what a saved state would hold. Several tests move the message thread onto a
 * ThreadWorker with noteMessageThread and setCurrentThreadAsMessageThread, then move it back
 * before they end, to show that only gestures made on the current message thread are recorded. The
 * last tests cover the match bypass toggle with its undo and redo, and the UI scale kept outside
 * the undo history.
 */
#include "framework/processor/VornProcessor.h"
#include "framework/compat/MessageThread.h"
#include "support/ParameterProbe.h"
#include "support/TestProduct.h"
#include "support/ThreadWorker.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

namespace
{

using testing_support::realValue;
using testing_support::setRealValue;
using testing_support::TestProduct;

// One layout probe: the two flags are the Options the product is built with, and the sidechain set
// is added to the layout only when the product has a sidechain.
struct BusCase
{
    const char* label;
    bool sidechain;
    bool monoToStereo;
    juce::AudioChannelSet in, out, side;
    bool accepted;
};

TEST (VornProcessor, BusRules)
{
    using Set = juce::AudioChannelSet;
    // Mono in with stereo out passes only under monoToStereo, and never the reverse; a disabled
    // sidechain passes where a live 5.1 one fails.
    const BusCase cases[] = {
        { "stereo", false, false, Set::stereo(), Set::stereo(), {}, true },
        { "mono", false, false, Set::mono(), Set::mono(), {}, true },
        { "stereo in, mono out", false, false, Set::stereo(), Set::mono(), {}, false },
        { "mono in, stereo out", false, false, Set::mono(), Set::stereo(), {}, false },
        { "mono in, stereo out with monoToStereo", false, true, Set::mono(), Set::stereo(), {}, true },
        { "stereo in, mono out with monoToStereo", false, true, Set::stereo(), Set::mono(), {}, false },
        { "5.1", false, false, Set::create5point1(), Set::create5point1(), {}, false },
        { "mono sidechain", true, false, Set::stereo(), Set::stereo(), Set::mono(), true },
        { "stereo sidechain", true, false, Set::stereo(), Set::stereo(), Set::stereo(), true },
        { "5.1 sidechain", true, false, Set::stereo(), Set::stereo(), Set::create5point1(), false },
        { "disabled 5.1 sidechain", true, false, Set::stereo(), Set::stereo(), Set::disabled(), true },
    };

    for (const auto& c : cases)
    {
        TestProduct product ({ c.sidechain, c.monoToStereo });
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);

        // The sidechain goes in as the second input bus, so the layout has as many input buses as
        // the product built.
        if (c.sidechain)
            layout.inputBuses.add (c.side);

        EXPECT_EQ (product.checkBusesLayoutSupported (layout), c.accepted) << c.label;
    }
}

TEST (VornProcessor, BuildsItsBusesAndAppendsBypass)
{
    TestProduct product ({ true, false });
    EXPECT_EQ (product.getBusCount (true), 2);
    EXPECT_EQ (product.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (product.getBus (true, 1)->getName(), "Sidechain");
    EXPECT_FALSE (product.getBus (true, 1)->isEnabledByDefault());
    EXPECT_EQ (product.getBus (false, 0)->getName(), "Output");

    const auto& parameters = product.getParameters();
    // Ten parameters in all, and the last must be the bypass, with the ID, name and state type
    // checked below.
    ASSERT_EQ (parameters.size(), 10);
    auto* bypass = dynamic_cast<juce::AudioParameterBool*> (parameters.getLast());
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getParameterID(), "bypass");
    EXPECT_EQ (bypass->getName (100), "Bypass");
    EXPECT_EQ (product.getBypassParameter(), bypass);
    EXPECT_EQ (product.valueTreeState.state.getType().toString(), "VORN_STATE");
    EXPECT_EQ (product.getName(), "Vorn Test Product");
    EXPECT_EQ (product.getProgramName (0), "Default");
    EXPECT_DOUBLE_EQ (product.getTailLengthSeconds(), 0.0);
}

class GestureUndo : public ::testing::Test
{
protected:
    TestProduct product;
    // Declared after product, so the product already exists when these references are looked up in
    // its value tree state.
    juce::RangedAudioParameter& input = *product.valueTreeState.getParameter ("input");
    juce::RangedAudioParameter& mix = *product.valueTreeState.getParameter ("mix");

    /** The value a saved state holds for the parameter. */
    float stored (const char* id)
    {
        // copyState is read rather than the live tree, so the value includes every parameter
        // change made so far.
        return product.valueTreeState.copyState().getChildWithProperty ("id", id).getProperty ("value");
    }
};

TEST_F (GestureUndo, OverlappingGesturesShareOneTransaction)
{
    product.undoManager.clearUndoHistory();

    input.beginChangeGesture();
    setRealValue (input, 6.0f);
    mix.beginChangeGesture();
    setRealValue (mix, 80.0f);
    input.endChangeGesture();
    mix.endChangeGesture();

    // The mix gesture began while the input gesture was still open, so both changes land in one
    // transaction and one undo takes both back, to 2 and 100.
    EXPECT_EQ (product.undoManager.getNumActionsInCurrentTransaction(), 2);
    EXPECT_FLOAT_EQ (stored ("input"), 6.0f);
    EXPECT_FLOAT_EQ (stored ("mix"), 80.0f);

    ASSERT_TRUE (product.undoManager.undo());
    EXPECT_FALSE (product.undoManager.canUndo());
    EXPECT_NEAR (realValue (input), 2.0f, 1.0e-4f);
    EXPECT_NEAR (realValue (mix), 100.0f, 1.0e-3f);
}

TEST_F (GestureUndo, GestureBegunAgainOnAnOpenParameterStartsANewTransaction)
{
    product.undoManager.clearUndoHistory();

    input.beginChangeGesture();
    setRealValue (input, 3.0f);
    // The end of this gesture was lost; the next begin must not merge into it.
    input.beginChangeGesture();
    setRealValue (input, 9.0f);
    input.endChangeGesture();

    // The undo takes back only the second gesture, 9 to 3; the first gesture's transaction is
    // still there to undo.
    ASSERT_TRUE (product.undoManager.undo());
    EXPECT_FLOAT_EQ (stored ("input"), 3.0f);
    EXPECT_TRUE (product.undoManager.canUndo());
}

TEST_F (GestureUndo, AutomationOutsideAGestureRecordsNothing)
{
    product.undoManager.clearUndoHistory();
    // No gesture is open, so the change is treated as automation and leaves the history empty.
    setRealValue (input, -6.0f);
    EXPECT_FALSE (product.undoManager.canUndo());
    EXPECT_EQ (product.undoManager.getNumActionsInCurrentTransaction(), 0);
}

/** What a VST 3 host's edit controller does with a value it is sent: set it, then announce it. */
void sendFromHost (juce::AudioProcessorParameter& parameter, float value)
{
    // The value is set first and announced afterwards, so listeners see a parameter that already
    // holds the non-finite value.
    parameter.setValue (value);
    parameter.sendValueChangedMessageToListeners (value);
}

// NaN and both infinities, each sent once in every test that uses this table.
constexpr float nonFiniteValues[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                      -std::numeric_limits<float>::infinity() };

TEST_F (GestureUndo, ANonFiniteHostValueInsideAGestureKeepsTheValueAndRecordsNothing)
{
    for (const auto bad : nonFiniteValues)
    {
        // Each pass starts from 4 with the tree flushed and no history, so any change the bad
        // value makes would show in the checks below.
        setRealValue (input, 4.0f);
        product.valueTreeState.copyState(); // brings the tree up to date
        product.undoManager.clearUndoHistory();

        input.beginChangeGesture();
        sendFromHost (input, bad);
        input.endChangeGesture();

        EXPECT_FLOAT_EQ (realValue (input), 4.0f) << bad;
        EXPECT_FLOAT_EQ (stored ("input"), 4.0f) << bad;
        EXPECT_FALSE (product.undoManager.canUndo()) << bad;
        EXPECT_EQ (product.undoManager.getNumActionsInCurrentTransaction(), 0) << bad;
    }
}

TEST_F (GestureUndo, ANonFiniteHostValueOnTheAudioThreadKeepsTheValue)
{
    setRealValue (mix, 30.0f);
    auto& bypass = *product.getBypassParameter();

    // The values come from a thread other than the message thread; bypass must stay at 0 and mix
    // at 30.
    std::thread audio (
        [&]
        {
            for (const auto bad : nonFiniteValues)
            {
                sendFromHost (mix, bad);
                sendFromHost (bypass, bad);
            }
        });
    audio.join();

    EXPECT_FLOAT_EQ (realValue (mix), 30.0f);
    EXPECT_EQ (bypass.getValue(), 0.0f);
}

/** A knob drag as an editor makes it: one gesture around a few values. */
void dragOnce (juce::RangedAudioParameter& parameter, float to)
{
    parameter.beginChangeGesture();
    // Two changes inside one gesture, first halfway from the current value and then to the target,
    // as a real drag sends.
    setRealValue (parameter, 0.5f * (realValue (parameter) + to));
    setRealValue (parameter, to);
    parameter.endChangeGesture();
}

TEST (VornProcessor, TwoInstancesRecordTheirGesturesWhereverTheMessageThreadHasMoved)
{
    // Built on the test's thread, the message thread, as a host builds its plug-ins.
    TestProduct first, second;
    TestProduct* const products[] = { &first, &second };

    for (auto* p : products)
        p->undoManager.clearUndoHistory();

    testsupport::ThreadWorker host, audio;
    const auto setCurrent = []
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    };

    // An editor built on the host's thread attaches, and the host's run loop becomes the message thread.
    host.run (vorn::noteMessageThread);
    // Both steps run on the host worker, so from here on the host's thread is the message thread
    // for undo recording.
    host.run (setCurrent);

    for (auto* p : products)
        host.run ([p] { dragOnce (*p->valueTreeState.getParameter ("input"), 7.0f); });

    // Automation from the audio thread, inside and outside a gesture, records nothing.
    for (auto* p : products)
        audio.run (
            [p]
            {
                auto& mix = *p->valueTreeState.getParameter ("mix");
                dragOnce (mix, 40.0f);
                setRealValue (mix, 60.0f);
            });

    for (auto* p : products)
    {
        // Undo runs on the host thread because it is the message thread now; input returns to 2,
        // and with nothing left to undo, the audio thread's mix drag and automation were not
        // recorded.
        EXPECT_TRUE (host.run ([p] { return p->undoManager.undo(); }));
        EXPECT_NEAR (realValue (*p->valueTreeState.getParameter ("input")), 2.0f, 1.0e-4f);
        EXPECT_FALSE (p->undoManager.canUndo()) << "the audio thread's gesture went into the history";
    }

    // The editor closes and the message thread comes back here: the gestures are recorded here again, and
    // not on the host's thread.
    setCurrent();
    vorn::noteMessageThread();

    for (auto* p : products)
    {
        p->undoManager.clearUndoHistory();
        // A drag on the host thread now records nothing, while the same drag on this thread does.
        host.run ([p] { dragOnce (*p->valueTreeState.getParameter ("output"), -3.0f); });
        EXPECT_FALSE (p->undoManager.canUndo());
        dragOnce (*p->valueTreeState.getParameter ("output"), 5.0f);
        EXPECT_TRUE (p->undoManager.canUndo());
    }
}

TEST (VornProcessor, MatchBypassTogglesBackToTheUsersMatch)
{
    TestProduct product;
    auto* bypass = product.getBypassParameter();

    // Entering the match bypass turns level match and bypass on and returns true; leaving it
    // returns false, turns bypass off and puts level match back to what it was, for either
    // starting value.
    for (const bool matchWasOn : { false, true })
    {
        product.levelMatchEnabled = matchWasOn;
        EXPECT_TRUE (product.toggleMatchBypass());
        EXPECT_TRUE (product.levelMatchEnabled.load());
        EXPECT_GE (bypass->getValue(), 0.5f);

        EXPECT_FALSE (product.toggleMatchBypass());
        EXPECT_EQ (product.levelMatchEnabled.load(), matchWasOn);
        EXPECT_LT (bypass->getValue(), 0.5f);
        EXPECT_FALSE (product.matchBypassActive);
    }
}

TEST (VornProcessor, UndoAndRedoOfTheMatchBypassGiveBackBothSwitches)
{
    TestProduct product;
    auto* bypass = product.getBypassParameter();

    for (const bool matchWasOn : { false, true })
    {
        SCOPED_TRACE (matchWasOn);
        product.undoManager.clearUndoHistory();
        product.levelMatchEnabled = matchWasOn;
        product.matchBypassActive = false;

        // Undo of the entry restores both switches together, and redo sets both again, including
        // matchBypassActive.
        ASSERT_TRUE (product.toggleMatchBypass());
        ASSERT_TRUE (product.undoManager.undo());
        EXPECT_LT (bypass->getValue(), 0.5f);
        EXPECT_EQ (product.levelMatchEnabled.load(), matchWasOn);
        EXPECT_FALSE (product.matchBypassActive);

        ASSERT_TRUE (product.undoManager.redo());
        EXPECT_GE (bypass->getValue(), 0.5f);
        EXPECT_TRUE (product.levelMatchEnabled.load());
        EXPECT_TRUE (product.matchBypassActive);

        // Back out of it, and undo that too.
        EXPECT_FALSE (product.toggleMatchBypass());
        ASSERT_TRUE (product.undoManager.undo());
        EXPECT_GE (bypass->getValue(), 0.5f);
        EXPECT_TRUE (product.levelMatchEnabled.load());
        EXPECT_TRUE (product.matchBypassActive);
        ASSERT_TRUE (product.undoManager.undo());
        EXPECT_EQ (product.levelMatchEnabled.load(), matchWasOn);
        EXPECT_FALSE (product.matchBypassActive);
    }
}

TEST (VornProcessor, UiScaleLivesInTheStateTree)
{
    TestProduct product;
    // The scale starts at 1.0, and setting it to 1.5 leaves nothing to undo.
    EXPECT_FLOAT_EQ (product.getUiScale(), 1.0f);
    product.setUiScale (1.5f);
    EXPECT_FLOAT_EQ (product.getUiScale(), 1.5f);
    EXPECT_FALSE (product.undoManager.canUndo());
}

} // namespace
