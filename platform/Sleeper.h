#pragma once

#include <functional>

// The sleeps of the request-reply polls and the pause before an update.
class Sleeper
{
public:
    virtual ~Sleeper() = default;
    // Called as each wait begins: one request's polls, or the pause. `answered` tells whether what
    // the wait is for has come (the reply, or the stop); a sleep may end early only once it says
    // so. The pause passes none: nothing ends it early. A sleeper that makes up for timers that
    // ran late keeps what it made up to the wait it was owed in.
    virtual void waitStarting(std::function<bool()> /*answered*/) {}
    virtual void sleep(int milliseconds) = 0;
};
