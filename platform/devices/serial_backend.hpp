#pragma once
// What the serial port's line is connected to.  The UART hands it the bytes
// it sends and takes from it the bytes that arrive and the modem status
// lines the far end drives.
#include <chrono>
#include <cstdint>
#include <optional>

namespace platform {

namespace modem_control {
constexpr std::uint8_t dtr = 0x01;
constexpr std::uint8_t rts = 0x02;
constexpr std::uint8_t out1 = 0x04;
constexpr std::uint8_t out2 = 0x08;  // gates the UART's interrupt output, as on the PC
constexpr std::uint8_t loop = 0x10;
}  // namespace modem_control

namespace modem_status {
constexpr std::uint8_t cts = 0x10;
constexpr std::uint8_t dsr = 0x20;
constexpr std::uint8_t ring = 0x40;
constexpr std::uint8_t carrier = 0x80;
constexpr std::uint8_t inputs = 0xF0;
}  // namespace modem_status

namespace line_status {
constexpr std::uint8_t data_ready = 0x01;
constexpr std::uint8_t overrun = 0x02;
constexpr std::uint8_t parity = 0x04;
constexpr std::uint8_t framing = 0x08;
constexpr std::uint8_t break_detected = 0x10;
constexpr std::uint8_t errors = 0x1E;
constexpr std::uint8_t holding_empty = 0x20;
constexpr std::uint8_t transmitter_empty = 0x40;
}  // namespace line_status

// A byte off the line, with the line errors (line_status bits 02h..10h) it came with.
struct SerialByte {
    std::uint8_t value = 0;
    std::uint8_t line_errors = 0;
};

class SerialBackend {
public:
    virtual ~SerialBackend() = default;

    // Puts one byte on the line; false when the far end cannot take it yet (it is offered again later).
    virtual bool transmit(std::uint8_t byte) = 0;
    // The next byte that has arrived, if any; never waits.
    virtual std::optional<SerialByte> receive() = 0;
    // The modem status inputs (CTS, DSR, RI, DCD bits) as the far end drives them, seeing our modem control.
    virtual std::uint8_t modem_inputs(std::uint8_t modem_control) const = 0;
    // Whether a byte can still arrive: false once nothing ever will.
    virtual bool may_receive() const = 0;
    // Waits until a byte may have arrived, at most `timeout`.
    virtual void wait(std::chrono::milliseconds timeout) { (void)timeout; }
};

}  // namespace platform
