#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The test thread is the message thread, as in the program.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
