#pragma once
// The serial line's driver below the channel: the UART at `com_port`, the
// handshake wait, sending, the receive interrupt that fills the ring buffer
// in the channel block, and taking bytes from that ring.
#include <cstdint>

namespace runtime {
class Runtime;
}

namespace runtime::files {

namespace uart {
constexpr std::uint16_t data = 0;
constexpr std::uint16_t interrupt_enable = 1;
constexpr std::uint16_t interrupt_identification = 2;
constexpr std::uint16_t line_control = 3;
constexpr std::uint16_t modem_control = 4;
constexpr std::uint16_t line_status = 5;
constexpr std::uint16_t modem_status = 6;
}  // namespace uart

constexpr std::uint16_t control_port = 0x807F;

// Delay units: each is the library's counted busy loop, during which interrupts come in.
void delay(Runtime& runtime, unsigned units);

// Receive register read twice, interrupt enable and modem control cleared, interrupts off meanwhile.
void uart_reset(Runtime& runtime);
// Modem control set, then the modem status polled until every line of `com_msr_mask` is on.
bool wait_ready(Runtime& runtime);
// 0, or 24 in `err_code` when the handshake lines stay off.
std::uint16_t com_send(Runtime& runtime, std::uint8_t byte);

struct Received {
    std::uint8_t byte = 0;
    std::uint16_t error = 0;  // the receive interrupt's error (57, 69), now in `err_code`
};
// The oldest byte of the ring, waiting for one without a time limit.
Received com_get(Runtime& runtime);
// The byte com_get took last goes back to the ring, while its place there still holds it.
void com_unget(Runtime& runtime);
void com_close(Runtime& runtime);

// The host entry behind `serial_receive_handler` in the library image.
void define_serial_receive_handler(Runtime& runtime);

}  // namespace runtime::files
