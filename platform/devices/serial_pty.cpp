#include "platform/devices/serial_pty.hpp"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace platform {

SerialPty::SerialPty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        throw std::runtime_error("no pseudo-terminal for the serial port");
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0) throw std::runtime_error("no pseudo-terminal name");
    path_ = name;
    slave_ = open(name, O_RDWR | O_NOCTTY);
    if (slave_ < 0) throw std::runtime_error("cannot open the pseudo-terminal " + path_);
    termios raw{};
    if (tcgetattr(slave_, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(slave_, TCSANOW, &raw);
    }
}

SerialPty::~SerialPty() {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
}

bool SerialPty::transmit(std::uint8_t byte) {
    const ssize_t written = write(master_, &byte, 1);
    return written == 1;
}

std::optional<SerialByte> SerialPty::receive() {
    if (received_.empty()) {
        std::uint8_t buffer[256];
        const ssize_t got = read(master_, buffer, sizeof buffer);
        if (got > 0) received_.insert(received_.end(), buffer, buffer + got);
    }
    if (received_.empty()) return std::nullopt;
    const std::uint8_t value = received_.front();
    received_.pop_front();
    return SerialByte{value, 0};
}

void SerialPty::wait(std::chrono::milliseconds timeout) {
    if (!received_.empty()) return;
    pollfd watch{master_, POLLIN, 0};
    poll(&watch, 1, int(timeout.count()));
}

}  // namespace platform
