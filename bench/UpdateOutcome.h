#pragma once

#include <chrono>
#include <string>

// What one measured whole update came to, whichever front ran it.
struct UpdateOutcome
{
    bool completed = false;
    std::string failure;
    std::chrono::microseconds wall{0};
    std::chrono::microseconds cpu{0};
    int exchanges = 0;
    std::chrono::microseconds deviceBusy{0};
    int polls = 0;
    double meanPollMicroseconds = 0.0;
};
