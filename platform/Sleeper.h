#pragma once

// The sleeps of the request-reply polls and the pause before an update.
class Sleeper
{
public:
    virtual ~Sleeper() = default;
    // Called as each wait begins: one request's polls, or the pause. A sleeper that makes up for
    // timers that ran late keeps what it made up to the wait it was owed in.
    virtual void waitStarting() {}
    virtual void sleep(int milliseconds) = 0;
};
