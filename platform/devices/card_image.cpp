/*
 * Opens a host file as the store behind a memory card and copies bytes between the two. The
 * constructor settles whether the card can be written and takes the lock; read_all() then gives
 * the whole content, and write() puts changes straight into the file. Host write errors are not
 * thrown: the first is kept in failure_, and unsynced_ tells sync() whether there is anything to
 * push to the medium.
 */
#include "platform/devices/card_image.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/dos/pending_write.hpp"

namespace platform {

namespace {
constexpr std::uint64_t smallest_card_bytes = 0x600;  // the boot record, FAT and root of the smallest layout
}

CardImage::CardImage(const std::filesystem::path& path, Access access) : path_(path.string()) {
    take_file_size_limit_as_full_disk();
    const std::string no_image = "cannot use " + path_ + " as a card: it is no image file or folder";
    // A device is not even opened: opening some does something.
    struct stat named {};
    if (::stat(path_.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) throw std::runtime_error(no_image);
    // O_NONBLOCK: a FIFO put in its place meanwhile must not hang the open; it is refused below.
    if (access == Access::read_write) fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    const bool host_refuses_writes = fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
    if (fd_ < 0 && (access == Access::read_only || host_refuses_writes))
        fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) throw std::runtime_error("cannot open card image " + path_ + ": " + std::strerror(errno));
    writable_ = access == Access::read_write && !host_refuses_writes;
    struct stat status {};
    // The path may name something else since the stat above, so the opened descriptor itself is
    // checked.
    if (fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd_);
        throw std::runtime_error(no_image);
    }
    // An image marked read-only is a write-protected card, for a user who may write anything too.
    if ((status.st_mode & 0222) == 0) writable_ = false;
    size_bytes_ = std::uint64_t(status.st_size);
    // The destructor does not run for a constructor that throws, so the descriptor has to be
    // closed here.
    const auto refuse = [this](const std::string& why) {
        ::close(fd_);
        throw std::runtime_error("card image " + path_ + " " + why);
    };
    if (size_bytes_ < smallest_card_bytes) refuse("is too small");
    if (size_bytes_ > largest_card_bytes)
        refuse("is larger than any card the slot takes (" + std::to_string(largest_card_bytes) + " bytes)");
    // A write-protected image takes no lock, so it can be shown while another run writes it. The
    // message is built before refuse() closes the file, while errno is still that of flock.
    if (writable_ && flock(fd_, LOCK_EX | LOCK_NB) != 0)
        refuse(errno == EWOULDBLOCK ? "is in use by another run (--card-read-only shows it write-protected)"
                                    : "cannot be locked: " + std::string(std::strerror(errno)));
}

CardImage::~CardImage() {
    sync();
    ::close(fd_);
}

std::vector<std::uint8_t> CardImage::read_all() const {
    std::vector<std::uint8_t> bytes(size_bytes_);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = pread(fd_, bytes.data() + done, bytes.size() - done, off_t(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw std::runtime_error("cannot read card image " + path_ + ": " + std::strerror(errno));
        if (got == 0) break;  // cut short while we read: the rest reads as erased
        done += std::size_t(got);
    }
    return bytes;
}

void CardImage::write(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (!writable_) return;
    // pwrite may take only part: if 200 of 512 bytes go in, the next turn puts the other 312 at
    // offset + 200.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t put = pwrite(fd_, bytes.data() + done, bytes.size() - done, off_t(offset + done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return fail(put < 0 ? std::strerror(errno) : "the host takes no more bytes");
        done += std::size_t(put);
    }
    unsynced_ = true;
}

void CardImage::sync() {
    if (!unsynced_) return;
    // Cleared before the call, so a failed push is not tried again until another write succeeds.
    unsynced_ = false;
    if (fdatasync(fd_) != 0) fail(std::strerror(errno));
}

void CardImage::fail(const std::string& what) {
    if (failure_.empty()) failure_ = "cannot write the card image " + path_ + ": " + what;
}

}  // namespace platform
