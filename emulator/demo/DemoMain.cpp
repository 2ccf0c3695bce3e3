#include "app/JUCEHelloWorldApplication.h"
#include "app/RunApplication.h"
#include "emulator/demo/DemoSeams.h"

#include <iostream>

using namespace emulator;

// The updater with an emulated QTR-4 at the top of both device lists. It takes the emulator
// program's options (faults, timing, mode), and two of its own for tests:
//   --frames-report FILE   on exit, write the frames the device received before the window
//                          began to close and in all, as "before-close total"

namespace
{
EmulatorOptions options;
juce::File framesReport;
size_t framesBeforeClose = 0;

class DemoApplication : public JUCEHelloWorldApplication
{
public:
    DemoApplication() : JUCEHelloWorldApplication(demoSeams(options)) {}

    void shutdown() override
    {
        framesBeforeClose = demoDevice()->receivedFrames().size();
        JUCEHelloWorldApplication::shutdown();
    }
};

juce::JUCEApplicationBase* createDemoApplication()
{
    return new DemoApplication();
}

bool parseArguments(int argc, char* argv[])
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add(argv[i]);
    if (const int at = arguments.indexOf("--frames-report"); at >= 0 && at + 1 < arguments.size())
    {
        framesReport = juce::File::getCurrentWorkingDirectory().getChildFile(arguments[at + 1]);
        arguments.removeRange(at, 2);
    }
    const auto error = parseEmulatorOptions(arguments, options);
    if (error.isNotEmpty() || options.showHelp)
    {
        std::cerr << error << "\n" << emulatorUsage();
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char* argv[])
{
    ProcessStart::beforeThreads();
    if (!parseArguments(argc, argv))
        return 2;
    juce::JUCEApplicationBase::createInstance = &createDemoApplication;
    const int status = runJuceApplication(argc, argv);
    if (framesReport != juce::File() && demoDevice() != nullptr)
        framesReport.replaceWithText(juce::String(framesBeforeClose) + " " +
                                         juce::String(demoDevice()->receivedFrames().size()) + "\n",
                                     false, false, "\n");
    return status;
}
