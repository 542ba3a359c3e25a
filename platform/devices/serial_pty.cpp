#include "platform/devices/serial_pty.hpp"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace platform {

SerialPty::SerialPty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        throw std::runtime_error("no pseudo-terminal for the serial port");
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0) throw std::runtime_error("no pseudo-terminal name");
    path_ = name;
    // Raw mode is set on the far end once and stays for whoever opens it; it
    // is closed again, so that the master sees when no terminal holds it.
    const int far_end = open(name, O_RDWR | O_NOCTTY);
    if (far_end < 0) throw std::runtime_error("cannot open the pseudo-terminal " + path_);
    termios raw{};
    if (tcgetattr(far_end, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(far_end, TCSANOW, &raw);
    }
    close(far_end);
}

SerialPty::~SerialPty() {
    if (master_ >= 0) close(master_);
}

bool SerialPty::far_end_open() const {
    pollfd watch{master_, POLLIN, 0};
    return poll(&watch, 1, 0) >= 0 && !(watch.revents & POLLHUP);
}

std::uint8_t SerialPty::modem_inputs(std::uint8_t) const {
    return far_end_open() ? modem_status::cts | modem_status::dsr | modem_status::carrier : 0;
}

bool SerialPty::transmit(std::uint8_t byte) {
    if (!far_end_open()) return true;
    return write(master_, &byte, 1) == 1;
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
    // With no terminal on the far end the master reports a hang-up at once:
    // the wait is then the whole time, not a loop that takes a whole core.
    if (poll(&watch, 1, int(timeout.count())) > 0 && !(watch.revents & POLLIN))
        std::this_thread::sleep_for(timeout);
}

}  // namespace platform
