#include "platform/dos/pending_write.hpp"

#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {
constexpr int table_slots = 256;
// Process-wide by necessity: a signal handler has nothing else to reach.
std::atomic<PendingWrite*> table[table_slots];

constexpr int ending_signals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
struct sigaction before_us[std::size(ending_signals)];
std::atomic<bool> timer_running = false;
timer_t timer{};
bool timer_made = false;

int timer_signal() { return SIGRTMIN + 2; }

// The bytes the host took, in order: fewer than given when its disk is full.
std::size_t put_all(int fd, const std::uint8_t* bytes, std::size_t size, std::uint32_t position) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = pwrite(fd, bytes + done, size - done, off_t(position) + off_t(done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        done += std::size_t(put);
    }
    return done;
}

void set_timer(long nanoseconds) {
    const itimerspec every = {{0, nanoseconds}, {0, nanoseconds}};
    timer_settime(timer, 0, &every, nullptr);
}

bool any_pending() {
    for (const auto& slot : table)
        if (slot.load()) return true;
    return false;
}

void on_timer(int) {
    const int saved_errno = errno;
    PendingWrite::write_out_all();
    // Nothing waits any more: the timer stops until a buffer starts again.
    if (!any_pending() && timer_running.exchange(false)) set_timer(0);
    errno = saved_errno;
}

// Writes out, then lets the signal do what it did before: the handler that
// was there (the terminal's, which restores the screen), or the default end.
void on_ending_signal(int signal_number) {
    PendingWrite::write_out_all();
    for (std::size_t k = 0; k < std::size(ending_signals); ++k)
        if (ending_signals[k] == signal_number) sigaction(signal_number, &before_us[k], nullptr);
    raise(signal_number);
}

// Our handlers stand in front of whatever handler the front end set since.
void stand_in_front_of_the_ending_signals() {
    for (std::size_t k = 0; k < std::size(ending_signals); ++k) {
        struct sigaction now {};
        sigaction(ending_signals[k], nullptr, &now);
        if (now.sa_handler == on_ending_signal) continue;
        struct sigaction ours {};
        ours.sa_handler = on_ending_signal;
        sigfillset(&ours.sa_mask);
        // A call the signal breaks into is restarted or not as the handler behind us wants it.
        ours.sa_flags = now.sa_flags & SA_RESTART;
        sigaction(ending_signals[k], &ours, &before_us[k]);
    }
}

void start_timer() {
    if (!timer_made) {
        struct sigaction ours {};
        ours.sa_handler = on_timer;
        sigfillset(&ours.sa_mask);
        ours.sa_flags = SA_RESTART;
        sigaction(timer_signal(), &ours, nullptr);
        // To this thread: the buffers are this thread's, and a handler on
        // another thread could see one half changed.
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = timer_signal();
        event._sigev_un._tid = int(syscall(SYS_gettid));
        if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) return;
        timer_made = true;
    }
    if (!timer_running.exchange(true)) set_timer(500'000'000);
}
}  // namespace

bool PendingWrite::start(std::uint32_t position) {
    for (int k = 0; k < table_slots; ++k) {
        PendingWrite* free_slot = nullptr;
        if (!table[k].compare_exchange_strong(free_slot, this)) continue;
        slot_ = k;
        position_ = position;
        stand_in_front_of_the_ending_signals();
        start_timer();
        return true;
    }
    return false;
}

std::size_t PendingWrite::write_out() {
    const std::size_t done = put_all(fd_, bytes_.data(), size_, position_);
    forget();
    return done;
}

void PendingWrite::forget() {
    if (slot_ >= 0) table[slot_] = nullptr;
    slot_ = -1;
    size_ = 0;
}

std::size_t PendingWrite::write_through(int fd, std::span<const std::uint8_t> bytes, std::uint32_t position) {
    return put_all(fd, bytes.data(), bytes.size(), position);
}

void PendingWrite::write_out_all() {
    for (const auto& slot : table) {
        if (const PendingWrite* pending = slot.load())
            put_all(pending->fd_, pending->bytes_.data(), pending->size_, pending->position_);
    }
}

void take_file_size_limit_as_full_disk() { signal(SIGXFSZ, SIG_IGN); }

}  // namespace platform
