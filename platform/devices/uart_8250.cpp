/*
 * Emulates the UART's registers between the software that calls read and write and the backend
 * that carries the bytes. Writes that can affect sending, interrupts or modem control end in poll,
 * which offers a held byte again, takes in at most one arrived byte and samples the modem inputs.
 * Reads that clear a pending cause recompute the interrupt output. The causes live in the line
 * status bits, the modem deltas and a transmitter flag, and identification ranks them. In loop
 * mode bytes and modem lines turn round inside the UART and the backend is not consulted.
 */
#include "platform/devices/uart_8250.hpp"

#include "platform/machine.hpp"

namespace platform {

namespace {
constexpr std::uint8_t no_interrupt = 0x01;
constexpr std::uint8_t delta_cts = 0x01;
constexpr std::uint8_t delta_dsr = 0x02;
constexpr std::uint8_t trailing_ring = 0x04;
constexpr std::uint8_t delta_carrier = 0x08;

// CTS, DSR and carrier count in both directions, ring only when it goes off: from 0x50 to 0x20
// gives 0x07.
std::uint8_t deltas(std::uint8_t before, std::uint8_t now) {
    std::uint8_t d = 0;
    if ((before ^ now) & modem_status::cts) d |= delta_cts;
    if ((before ^ now) & modem_status::dsr) d |= delta_dsr;
    if ((before & modem_status::ring) && !(now & modem_status::ring)) d |= trailing_ring;
    if ((before ^ now) & modem_status::carrier) d |= delta_carrier;
    return d;
}
}  // namespace

Uart8250::Uart8250(Machine& machine, std::uint8_t interrupt_number, std::shared_ptr<SerialBackend> backend)
    : machine_(machine), interrupt_number_(interrupt_number), backend_(std::move(backend)) {
    // Takes the present levels as the baseline, so lines already on at the start do not show up as
    // changes.
    last_inputs_ = modem_inputs();
}

std::uint8_t Uart8250::modem_inputs() const {
    if (modem_control_ & modem_control::loop) {
        std::uint8_t inputs = 0;
        if (modem_control_ & modem_control::rts) inputs |= modem_status::cts;
        if (modem_control_ & modem_control::dtr) inputs |= modem_status::dsr;
        if (modem_control_ & modem_control::out1) inputs |= modem_status::ring;
        if (modem_control_ & modem_control::out2) inputs |= modem_status::carrier;
        return inputs;
    }
    return backend_ ? std::uint8_t(backend_->modem_inputs(modem_control_) & modem_status::inputs) : 0;
}

// Tests the enabled causes from highest to lowest priority and reports only the first. 0x00 is a
// real cause (modem status), so callers must compare with no_interrupt and not with zero.
std::uint8_t Uart8250::identification() const {
    if ((interrupt_enable_ & uart_interrupt::line_status) && (line_status_ & line_status::errors)) return 0x06;
    if ((interrupt_enable_ & uart_interrupt::received_data) && (line_status_ & line_status::data_ready)) return 0x04;
    if ((interrupt_enable_ & uart_interrupt::transmitter_empty) && transmitter_interrupt_) return 0x02;
    if ((interrupt_enable_ & uart_interrupt::modem_status) && modem_deltas_) return 0x00;
    return no_interrupt;
}

void Uart8250::update_interrupt_output() {
    const bool active = (modem_control_ & modem_control::out2) && identification() != no_interrupt;
    // Requests only when the output goes from inactive to active; while any enabled cause stays
    // pending, a further one makes no new request.
    if (active && !interrupt_output_) machine_.request_interrupt(interrupt_number_);
    interrupt_output_ = active;
}

std::uint8_t Uart8250::read(std::uint16_t offset) {
    const bool latch = line_control_ & divisor_latch_access;
    std::uint8_t value = 0xFF;
    switch (offset) {
    case uart_register::data:
        if (latch) return divisor_low_;
        value = receive_buffer_;
        // The next byte is not fetched here but by a later poll, so the output can drop first and
        // rise again for that byte.
        line_status_ &= std::uint8_t(~line_status::data_ready);
        break;
    case uart_register::interrupt_enable:
        return latch ? divisor_high_ : interrupt_enable_;
    case uart_register::interrupt_identification:
        value = identification();
        // Reading acknowledges the transmitter cause only when it is the one reported; behind a
        // higher cause it stays pending.
        if (value == 0x02) transmitter_interrupt_ = false;
        break;
    case uart_register::line_control:
        return line_control_;
    case uart_register::modem_control:
        return modem_control_;
    case uart_register::line_status:
        value = line_status_;
        line_status_ &= std::uint8_t(~line_status::errors);
        break;
    case uart_register::modem_status: {
        // Samples the lines now, so a change since the last poll is included: CTS coming on alone
        // reads 0x11, and the next read gives 0x10.
        const std::uint8_t inputs = modem_inputs();
        modem_deltas_ |= deltas(last_inputs_, inputs);
        last_inputs_ = inputs;
        value = std::uint8_t(inputs | modem_deltas_);
        modem_deltas_ = 0;
        break;
    }
    case uart_register::scratch:
        return scratch_;
    default:
        return 0xFF;
    }
    update_interrupt_output();
    return value;
}

void Uart8250::write(std::uint16_t offset, std::uint8_t value) {
    const bool latch = line_control_ & divisor_latch_access;
    switch (offset) {
    case uart_register::data:
        if (latch) {
            divisor_low_ = value;
            return;
        }
        transmit(value);
        break;
    case uart_register::interrupt_enable:
        if (latch) {
            divisor_high_ = value;
            return;
        }
        // Enabling the transmitter interrupt while the holding register is empty asks for it at once.
        if ((value & ~interrupt_enable_ & uart_interrupt::transmitter_empty) && !holding_)
            transmitter_interrupt_ = true;
        interrupt_enable_ = std::uint8_t(value & 0x0F);
        break;
    case uart_register::line_control:
        line_control_ = value;
        return;
    case uart_register::modem_control:
        modem_control_ = std::uint8_t(value & 0x1F);
        break;
    case uart_register::scratch:
        scratch_ = value;
        return;
    default:
        return;  // the status registers take no writes
    }
    // Enable bits or OUT2 may just have changed, so the machine is told first whether polling is
    // needed.
    machine_.set_serial_polling(receive_interrupt_on());
    poll();
}

void Uart8250::transmit(std::uint8_t byte) {
    transmitter_interrupt_ = false;
    if (modem_control_ & modem_control::loop) {
        looped_.push_back(byte);
    } else if (holding_) {
        holding_ = byte;  // the byte still waiting is overwritten, as in the holding register
        return;
    } else if (backend_ && !backend_->transmit(byte)) {
        holding_ = byte;
        line_status_ &= std::uint8_t(~(line_status::holding_empty | line_status::transmitter_empty));
        return;
    }
    transmitter_interrupt_ = true;
}

std::optional<SerialByte> Uart8250::take_arrived() {
    // In loop mode bytes from the far end stay in the backend until the mode is left.
    if (modem_control_ & modem_control::loop) {
        if (looped_.empty()) return std::nullopt;
        const std::uint8_t value = looped_.front();
        looped_.pop_front();
        return SerialByte{value, 0};
    }
    return backend_ ? backend_->receive() : std::nullopt;
}

void Uart8250::poll() {
    // A held byte also waits out loop mode; the status bits return only once the backend accepts
    // it.
    if (holding_ && backend_ && !(modem_control_ & modem_control::loop) && backend_->transmit(*holding_)) {
        holding_.reset();
        line_status_ |= line_status::holding_empty | line_status::transmitter_empty;
        transmitter_interrupt_ = true;
    }
    if (!(line_status_ & line_status::data_ready)) {
        if (const auto arrived = take_arrived()) {
            receive_buffer_ = arrived->value;
            // Errors add up until line status is read; the mask keeps a backend from setting other
            // status bits.
            line_status_ |= std::uint8_t(line_status::data_ready | (arrived->line_errors & line_status::errors));
        }
    }
    const std::uint8_t inputs = modem_inputs();
    modem_deltas_ |= deltas(last_inputs_, inputs);
    last_inputs_ = inputs;
    update_interrupt_output();
}

bool Uart8250::may_interrupt() const {
    if (!receive_interrupt_on()) return false;
    if (modem_control_ & modem_control::loop) return !looped_.empty();
    return backend_ && backend_->may_receive();
}

void Uart8250::wait(std::chrono::milliseconds timeout) {
    if (backend_ && !(modem_control_ & modem_control::loop)) backend_->wait(timeout);
}

}  // namespace platform
