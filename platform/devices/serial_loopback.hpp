#pragma once
// A loopback plug on the serial port, for tests: what is sent comes back,
// RTS drives CTS, and DTR drives DSR and carrier detect.  Tests hold the
// modem inputs at chosen values and make bytes arrive with line errors.
#include <deque>
#include <optional>

#include "platform/devices/serial_backend.hpp"

namespace platform {

class SerialLoopback : public SerialBackend {
public:
    bool transmit(std::uint8_t byte) override;
    std::optional<SerialByte> receive() override;
    std::uint8_t modem_inputs(std::uint8_t modem_control) const override;
    bool may_receive() const override { return !arriving_.empty(); }

    // The modem inputs stay at `inputs` (modem_status bits) whatever the port drives, until released.
    void hold_modem_inputs(std::uint8_t inputs) { held_inputs_ = inputs; }
    void release_modem_inputs() { held_inputs_.reset(); }
    // A byte arrives as if from the far end, with `line_errors`.
    void arrive(std::uint8_t value, std::uint8_t line_errors = 0) { arriving_.push_back({value, line_errors}); }
    std::size_t bytes_sent() const { return bytes_sent_; }

private:
    std::deque<SerialByte> arriving_;
    std::optional<std::uint8_t> held_inputs_;
    std::size_t bytes_sent_ = 0;
};

}  // namespace platform
