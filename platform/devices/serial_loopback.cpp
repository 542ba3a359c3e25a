/*
 * Queues each transmitted byte until receive takes it back in order, and derives the modem inputs
 * from the port's own control bits.
 */
#include "platform/devices/serial_loopback.hpp"

namespace platform {

bool SerialLoopback::transmit(std::uint8_t byte) {
    ++bytes_sent_;
    arriving_.push_back({byte, 0});
    return true;
}

std::optional<SerialByte> SerialLoopback::receive() {
    if (arriving_.empty()) return std::nullopt;
    const SerialByte next = arriving_.front();
    arriving_.pop_front();
    return next;
}

std::uint8_t SerialLoopback::modem_inputs(std::uint8_t control) const {
    // A held value wins, even 0; otherwise RTS and DTR together (0x03) give 0xB0.
    if (held_inputs_) return *held_inputs_;
    std::uint8_t inputs = 0;
    if (control & modem_control::rts) inputs |= modem_status::cts;
    if (control & modem_control::dtr) inputs |= modem_status::dsr | modem_status::carrier;
    return inputs;
}

}  // namespace platform
