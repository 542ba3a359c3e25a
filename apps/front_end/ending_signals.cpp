/*
 * Turns an ending signal into an exception thrown from ordinary code. The handler only records the
 * signal and starts an alarm; check() later cancels the alarm and throws Ended. If the alarm fires
 * first, the terminal is given back and the process ends.
 */
#include "apps/front_end/ending_signals.hpp"

#include <unistd.h>

#include <csignal>

namespace apps {

namespace {
constexpr int ending_signals[] = {SIGTERM, SIGHUP};
constexpr unsigned grace_seconds = 2;

// A signal handler can reach only these.
volatile std::sig_atomic_t arrived = 0;
void (*volatile last_resort)() = nullptr;

void note_signal(int signal_number) {
    // The first signal counts; later ones neither replace it nor extend the time.
    if (arrived != 0) return;
    arrived = signal_number;
    alarm(grace_seconds);
}

void grace_over(int) {
    if (last_resort) last_resort();
    end_by_signal(arrived);
}

void install(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a terminal read waiting for a key returns
    sigaction(signal_number, &action, nullptr);
}
}  // namespace

EndingSignals::EndingSignals() {
    arrived = 0;
    for (int signal_number : ending_signals) install(signal_number, note_signal);
    install(SIGALRM, grace_over);
}

EndingSignals::~EndingSignals() {
    alarm(0);
    for (int signal_number : ending_signals) install(signal_number, SIG_DFL);
    install(SIGALRM, SIG_DFL);
}

void EndingSignals::check() {
    if (arrived != 0) {
        alarm(0);
        throw Ended{arrived};
    }
}

void EndingSignals::set_last_resort(void (*restore_terminal)()) { last_resort = restore_terminal; }

void end_by_signal(int signal_number) {
    // The default action must be back before the raise, or a handler would run again. _exit serves
    // if the signal does not end the process: 143 for SIGTERM.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
    _exit(128 + signal_number);
}

}  // namespace apps
