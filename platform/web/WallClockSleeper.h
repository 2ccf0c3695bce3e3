#pragma once

#include "platform/Sleeper.h"

#include <functional>

// The engine's sleeps on the browser's main thread. Each gives the page back (so that Web MIDI can
// deliver the reply) and ends early once the reply it waits for has arrived; any other message
// (active sensing, a flood from another device on the port) shortens neither a poll nor the pause.
// Browsers stretch short timers (nested ones run no sooner than 4 ms apart, hidden tabs once a
// second or even once a minute), so the time a sleep overran is owed by the later sleeps of its
// wait: a wait of N one-millisecond polls lasts N ms of wall time, as on the desktop, however the
// timers are stretched. What is owed ends with the wait: carried on, one minute-long timer would
// end the next attempts at once, without ever giving the page back, and their replies could not
// be taken up. A sleep ended by the reply owes nothing: the reply ends the wait.
class WallClockSleeper : public Sleeper
{
public:
    // `now` in milliseconds; `giveBack(ms)` returns true when a message ended it early.
    WallClockSleeper(std::function<double()> now, std::function<bool(double)> giveBack);
    // The browser's clock and the page's wait (BrowserSleeper.cpp).
    static WallClockSleeper inBrowser();

    void waitStarting(std::function<bool()> answered) override;
    void sleep(int milliseconds) override;

private:
    bool waitAnswered() const { return answered && answered(); }

    std::function<double()> now;
    std::function<bool(double)> giveBack;
    std::function<bool()> answered;
    // Milliseconds the earlier sleeps of this wait lasted beyond what they were asked for.
    double overrun = 0.0;
};
