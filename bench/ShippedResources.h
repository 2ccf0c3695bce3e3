#pragma once

#include "platform/ResourceDirectory.h"

#include <juce_core/juce_core.h>

// The shipped images the benchmarks load. On Linux they are read where they lie in the source
// tree; the Windows build runs under Wine, to which that path means nothing, so the build copies
// them into "Resources" beside the program, where the updater looks for them.
inline juce::File shippedResources()
{
#if JUCE_WINDOWS
    return ResourceDirectory::applicationResourceDirectory();
#else
    return juce::File(QTR_SOURCE_DIR).getChildFile("resources");
#endif
}
