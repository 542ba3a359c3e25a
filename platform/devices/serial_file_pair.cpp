#include "platform/devices/serial_file_pair.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace platform {

SerialFilePair::SerialFilePair(const std::filesystem::path& input, const std::filesystem::path& output) {
    // A device (one that never ends, or a terminal) or a folder is no input;
    // a file or a pipe is.  Opening a pipe waits for its writer, as before a run.
    input_ = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
    if (input_ < 0) throw std::runtime_error("cannot read the serial input file " + input.string());
    struct stat status {};
    if (fstat(input_, &status) != 0 || !(S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode))) {
        ::close(input_);
        throw std::runtime_error("cannot use " + input.string() + " as the serial input: it is no file");
    }
    fcntl(input_, F_SETFL, fcntl(input_, F_GETFL) | O_NONBLOCK);
    output_.open(output, std::ios::binary | std::ios::app);
    if (!output_) {
        ::close(input_);
        throw std::runtime_error("cannot write the serial output file " + output.string());
    }
    read_ahead();
}

SerialFilePair::~SerialFilePair() { ::close(input_); }

bool SerialFilePair::transmit(std::uint8_t byte) {
    output_.put(char(byte));
    output_.flush();
    return true;
}

void SerialFilePair::read_ahead() {
    if (next_ < filled_ || input_ended_) return;
    const ssize_t got = ::read(input_, buffer_.data(), buffer_.size());
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;  // a pipe with nothing in it yet
    next_ = 0;
    filled_ = got > 0 ? std::size_t(got) : 0;
    input_ended_ = got <= 0;
}

std::optional<SerialByte> SerialFilePair::receive() {
    read_ahead();
    if (next_ >= filled_) return std::nullopt;
    const SerialByte byte{buffer_[next_++], 0};
    // Whether more will come is known as soon as the last byte is taken.
    read_ahead();
    return byte;
}

void SerialFilePair::wait(std::chrono::milliseconds timeout) {
    if (next_ < filled_ || input_ended_) return;
    pollfd watch{input_, POLLIN, 0};
    poll(&watch, 1, int(timeout.count()));
}

}  // namespace platform
