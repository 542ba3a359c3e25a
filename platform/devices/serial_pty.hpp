#pragma once
// The serial line on a pseudo-terminal: a person connects a terminal
// program to `path()` and talks to the palmtop's serial port.  The line
// passes bytes unchanged (raw mode); a pseudo-terminal has no modem lines,
// so CTS, DSR and carrier detect read as on.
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
    std::uint8_t modem_inputs(std::uint8_t) const override {
        return modem_status::cts | modem_status::dsr | modem_status::carrier;
    }
    bool may_receive() const override { return true; }
    void wait(std::chrono::milliseconds timeout) override;

private:
    int master_ = -1;
    int slave_ = -1;  // held open so that the line stays up while no terminal is connected
    std::string path_;
    std::deque<std::uint8_t> received_;
};

}  // namespace platform
