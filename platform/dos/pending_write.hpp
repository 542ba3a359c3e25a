#pragma once
// Bytes that DOS reported written to a host file and that still wait in its
// write buffer.  They must not be lost when the run is ended from outside:
// every buffer that holds bytes stands in one process-wide table that a
// signal handler can walk (a fixed array, no locks, no allocation), the
// signals that end a run write them out before the run ends, and while any
// buffer holds bytes a timer writes them out every half second, which bounds
// what a signal that cannot be caught (SIGKILL) loses, as a disk's cache does.
// A host file limit (ulimit -f) is a full disk, never the end of the run.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <span>

namespace platform {

class PendingWrite {
public:
    static constexpr std::size_t capacity = 32 * 1024;

    explicit PendingWrite(int fd) : fd_(fd) {}
    ~PendingWrite() { forget(); }
    PendingWrite(const PendingWrite&) = delete;
    PendingWrite& operator=(const PendingWrite&) = delete;

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    std::uint32_t position() const { return position_; }
    // Starts a buffer for the file's bytes from `position`; false (write them
    // through) when the table has no room for one more.
    bool start(std::uint32_t position);
    // Adds bytes behind those waiting; the caller keeps within capacity.
    void append(std::span<const std::uint8_t> bytes) {
        const std::size_t at = size_;
        std::copy(bytes.begin(), bytes.end(), bytes_.begin() + std::ptrdiff_t(at));
        // Release is enough: a handler that reads the new size (an acquire
        // load) sees the bytes; a full fence would cost more than the copy.
        size_.store(at + bytes.size(), std::memory_order_release);
    }
    // Puts the bytes on the host and empties the buffer; the bytes the host took.
    std::size_t write_out();

    // Every buffer's bytes go to the host.  Safe in a signal handler.
    static void write_out_all();
    // Bytes put on the host at once, in order; fewer than given when its disk is full.
    static std::size_t write_through(int fd, std::span<const std::uint8_t> bytes, std::uint32_t position);

private:
    void forget();

    int fd_;
    std::uint32_t position_ = 0;
    std::array<std::uint8_t, capacity> bytes_{};
    // Published after the bytes are in place, so that a handler that comes in
    // between sees the bytes before them only.
    std::atomic<std::size_t> size_ = 0;
    int slot_ = -1;
};

// SIGXFSZ is ignored, so that a write beyond the host's file size limit
// comes back short.  Called by whatever writes host files for a program.
void take_file_size_limit_as_full_disk();

}  // namespace platform
