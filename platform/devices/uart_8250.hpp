#pragma once
// The 8250 UART of COM1: transmit and receive registers, the divisor latch,
// line and modem control, line and modem status, interrupt enable and
// identification, and the scratch register, at eight ports from its base.
// Its interrupt output (gated by OUT2 of modem control, as on the PC) asks
// the machine for its interrupt on every rising edge, so each received byte
// is one interrupt.  A byte is taken in from the line only while the receive
// register is free; a line that is connected to nothing never answers.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "platform/devices/serial_backend.hpp"

namespace platform {

class Machine;

namespace uart_register {
constexpr std::uint16_t data = 0;  // receive / transmit; divisor low byte while the latch is open
constexpr std::uint16_t interrupt_enable = 1;  // divisor high byte while the latch is open
constexpr std::uint16_t interrupt_identification = 2;
constexpr std::uint16_t line_control = 3;
constexpr std::uint16_t modem_control = 4;
constexpr std::uint16_t line_status = 5;
constexpr std::uint16_t modem_status = 6;
constexpr std::uint16_t scratch = 7;
constexpr std::uint16_t count = 8;
}  // namespace uart_register

namespace uart_interrupt {
constexpr std::uint8_t received_data = 0x01;
constexpr std::uint8_t transmitter_empty = 0x02;
constexpr std::uint8_t line_status = 0x04;
constexpr std::uint8_t modem_status = 0x08;
}  // namespace uart_interrupt

class Uart8250 {
public:
    static constexpr std::uint8_t divisor_latch_access = 0x80;  // line control bit 7

    // `backend` null: the port is connected to nothing.
    Uart8250(Machine& machine, std::uint8_t interrupt_number, std::shared_ptr<SerialBackend> backend);

    std::uint8_t read(std::uint16_t offset);
    void write(std::uint16_t offset, std::uint8_t value);

    // Takes in a byte from the line when the receive register is free, offers a waiting byte to the line again,
    // and notices changed modem inputs.
    void poll();
    // Whether the receive interrupt is on (enabled and gated through by OUT2): only then do polls matter.
    bool receive_interrupt_on() const {
        return (interrupt_enable_ & uart_interrupt::received_data) && (modem_control_ & modem_control::out2);
    }
    // Whether the port can still make an interrupt happen on its own (a byte may arrive).
    bool may_interrupt() const;
    void wait(std::chrono::milliseconds timeout);

    SerialBackend* backend() const { return backend_.get(); }
    void connect(std::shared_ptr<SerialBackend> backend) { backend_ = std::move(backend); }

    // The registers as software left them.
    std::uint16_t divisor() const { return std::uint16_t(divisor_low_ | (divisor_high_ << 8)); }
    std::uint8_t line_control() const { return line_control_; }
    std::uint8_t modem_control() const { return modem_control_; }
    std::uint8_t interrupt_enable() const { return interrupt_enable_; }

private:
    std::uint8_t modem_inputs() const;
    std::uint8_t identification() const;
    void update_interrupt_output();
    void transmit(std::uint8_t byte);
    std::optional<SerialByte> take_arrived();

    Machine& machine_;
    std::uint8_t interrupt_number_;
    std::shared_ptr<SerialBackend> backend_;
    std::uint8_t receive_buffer_ = 0;
    std::optional<std::uint8_t> holding_;  // a byte the line has not taken yet
    std::uint8_t divisor_low_ = 0x0C;
    std::uint8_t divisor_high_ = 0;
    std::uint8_t interrupt_enable_ = 0;
    std::uint8_t line_control_ = 0;
    std::uint8_t modem_control_ = 0;
    std::uint8_t line_status_ = line_status::holding_empty | line_status::transmitter_empty;
    std::uint8_t last_inputs_ = 0;
    std::uint8_t modem_deltas_ = 0;
    std::uint8_t scratch_ = 0;
    bool transmitter_interrupt_ = false;
    bool interrupt_output_ = false;
    std::deque<std::uint8_t> looped_;  // sent in loop mode, not yet received
};

}  // namespace platform
