/*
 * Prints a box as its icon, title and text, which GoogleTest uses when a comparison of recorded
 * boxes fails.
 */
#include "support/RecordingMessageBoxes.h"

#include <ostream>

namespace testSupport
{
void PrintTo(const RecordingMessageBoxes::Box& box, std::ostream* os)
{
    const char* icon = box.icon == juce::MessageBoxIconType::WarningIcon ? "warning"
                       : box.icon == juce::MessageBoxIconType::InfoIcon  ? "info"
                                                                         : "other";
    *os << "{" << icon << ", \"" << box.title << "\", \"" << box.text << "\"}";
}
} // namespace testSupport
