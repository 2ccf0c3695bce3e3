/*
 * Turns SIGTERM, SIGINT and SIGHUP into JUCE's ordinary quit request. blockQuitSignals has to run
 * before other threads start: a new thread inherits its creator's signal mask, and a thread that
 * left these signals unblocked could take their default action instead of leaving them for
 * signalfd. The Watcher's thread reads them from a descriptor and passes each request on to the
 * message thread.
 */
#include "platform/QuitOnSignals.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <thread>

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

// Called on the watcher's thread, so the request is posted to the message thread. The application
// is looked up only when the request runs there, as it may be gone by then.
void requestQuit()
{
    juce::MessageManager::callAsync(
        []
        {
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
        });
}
} // namespace

// Sleeps in poll() until a signal or the wake-up at destruction: no cost while idle.
class QuitOnSignals::Watcher
{
public:
    Watcher()
    {
        const auto set = quitSignals();
        signalFd = signalfd(-1, &set, SFD_CLOEXEC);
        wakeFd = eventfd(0, EFD_CLOEXEC);
        if (signalFd >= 0 && wakeFd >= 0)
            thread = std::thread([this] { watch(); });
    }

    ~Watcher()
    {
        if (thread.joinable())
        {
            // Adding to the eventfd's counter makes wakeFd readable, which ends watch(). The join
            // comes before the closes because the thread polls both descriptors.
            const uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write(wakeFd, &one, sizeof(one));
            thread.join();
        }
        if (signalFd >= 0)
            ::close(signalFd);
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

private:
    void watch()
    {
        for (;;)
        {
            pollfd fds[2] = {{signalFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0)
                continue;
            // Checked before the signal, so that destruction wins when both are ready.
            if ((fds[1].revents & POLLIN) != 0)
                return;
            if ((fds[0].revents & POLLIN) != 0)
            {
                signalfd_siginfo info{};
                if (::read(signalFd, &info, sizeof(info)) == static_cast<ssize_t>(sizeof(info)))
                    requestQuit();
            }
        }
    }

    int signalFd = -1;
    int wakeFd = -1;
    std::thread thread;
};

void QuitOnSignals::blockQuitSignals()
{
    const auto set = quitSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

QuitOnSignals::QuitOnSignals() : watcher(std::make_unique<Watcher>()) {}

QuitOnSignals::~QuitOnSignals() = default;
