#pragma once
// The serial line on a pseudo-terminal: a person connects a terminal
// program to `path()` and talks to the palmtop's serial port.  The line
// passes bytes unchanged (raw mode).  A pseudo-terminal has no modem lines:
// CTS, DSR and carrier detect are on while a terminal holds its far end
// open and drop when it closes it, so that a program that sends into a line
// with nobody on it gets its device time-out instead of waiting for ever;
// what it sends meanwhile goes nowhere, as on a wire with nothing plugged in.
#include <deque>
#include <string>

#include "platform/devices/serial_backend.hpp"

namespace platform {

class SerialPty : public SerialBackend {
public:
    // A std::runtime_error when the host gives no pseudo-terminal.
    SerialPty();
    ~SerialPty() override;
    SerialPty(const SerialPty&) = delete;
    SerialPty& operator=(const SerialPty&) = delete;

    const std::string& path() const { return path_; }

    bool transmit(std::uint8_t byte) override;
    std::optional<SerialByte> receive() override;
    std::uint8_t modem_inputs(std::uint8_t) const override;
    bool may_receive() const override { return true; }
    void wait(std::chrono::milliseconds timeout) override;

private:
    bool far_end_open() const;

    int master_ = -1;
    std::string path_;
    std::deque<std::uint8_t> received_;
};

}  // namespace platform
