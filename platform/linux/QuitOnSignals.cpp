#include "platform/QuitOnSignals.h"

#include <juce_events/juce_events.h>

#if JUCE_LINUX
#include <csignal>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace
{
sigset_t quitSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}
} // namespace

void QuitOnSignals::blockQuitSignals()
{
    const auto set = quitSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

QuitOnSignals::QuitOnSignals()
{
    const auto set = quitSignals();
    signalFd = signalfd(-1, &set, SFD_CLOEXEC);
    wakeFd = eventfd(0, EFD_CLOEXEC);
    if (signalFd >= 0 && wakeFd >= 0)
        watcher = std::thread([this] { watch(); });
}

QuitOnSignals::~QuitOnSignals()
{
    if (watcher.joinable())
    {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wakeFd, &one, sizeof(one));
        watcher.join();
    }
    if (signalFd >= 0)
        ::close(signalFd);
    if (wakeFd >= 0)
        ::close(wakeFd);
}

void QuitOnSignals::watch()
{
    // Sleeps in poll() until a signal or the wake-up: no cost while idle.
    for (;;)
    {
        pollfd fds[2] = {{signalFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
            continue;
        if ((fds[1].revents & POLLIN) != 0)
            return;
        if ((fds[0].revents & POLLIN) != 0)
        {
            signalfd_siginfo info{};
            if (::read(signalFd, &info, sizeof(info)) == static_cast<ssize_t>(sizeof(info)))
                juce::MessageManager::callAsync(
                    []
                    {
                        if (auto* app = juce::JUCEApplicationBase::getInstance())
                            app->systemRequestedQuit();
                    });
        }
    }
}
#else
void QuitOnSignals::blockQuitSignals() {}
QuitOnSignals::QuitOnSignals() = default;
QuitOnSignals::~QuitOnSignals() = default;
void QuitOnSignals::watch() {}
#endif
