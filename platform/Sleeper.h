#pragma once

// The sleeps of the request-reply polls and the pause before an update.
class Sleeper
{
public:
    virtual ~Sleeper() = default;
    virtual void sleep(int milliseconds) = 0;
};
