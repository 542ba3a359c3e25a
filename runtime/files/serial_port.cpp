/*
 * Drives the serial port from two sides: an interrupt handler puts received bytes into a ring in
 * memory, while foreground calls take them out, send bytes and watch the handshake lines. Both
 * sides share the work area: the handler adds at `com_head` + `com_count`, `com_get` removes at
 * `com_head`, and `com_error` carries a line error or a full ring across. Foreground changes to
 * the head and count here therefore run with interrupts off. `com_port` must be set before the
 * UART is touched, and received bytes are kept only while `com_open` is not 0.
 */
#include "runtime/files/serial_port.hpp"

#include "platform/io_bus.hpp"
#include "runtime/dispatch/library_layout.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/files/channel.hpp"

namespace runtime::files {

namespace {
namespace wa = work_area;

constexpr std::uint8_t received_data_pending = 0x01;  // interrupt identification bit 0 clear: pending
constexpr std::uint8_t transmit_empty = 0x20;
constexpr std::uint8_t overrun_parity_framing_break = 0x1E;
constexpr std::uint8_t parity_error = 0x04;
constexpr std::uint16_t line_error = 57;
constexpr std::uint16_t ring_full = 69;
constexpr unsigned handshake_step_units = 30;

std::uint8_t in(Runtime& runtime, std::uint16_t reg) {
    return runtime.machine().io().read(std::uint16_t(runtime.word(wa::com_port) + reg));
}
void out(Runtime& runtime, std::uint16_t reg, std::uint8_t value) {
    runtime.machine().io().write(std::uint16_t(runtime.word(wa::com_port) + reg), value);
}

// Interrupts off around a few steps, as CLI ... STI would.
template <class Steps>
void with_interrupts_off(Runtime& runtime, Steps steps) {
    auto& r = runtime.regs();
    // The former state is put back rather than interrupts simply being turned on, so a caller that
    // already had them off keeps them off.
    const bool enabled = r.test(platform::flag::interrupt);
    r.set_flag(platform::flag::interrupt, false);
    steps();
    r.set_flag(platform::flag::interrupt, enabled);
}

// The receive interrupt.  It finds the work area through the segment of
// vector 0Ch and stores each byte into the ring until the UART has none.
void receive(platform::Machine& machine) {
    auto& memory = machine.memory();
    const std::uint16_t ds = machine.vector(0x0C).segment;
    const auto word = [&](std::uint16_t at) { return memory.read16(ds, at); };
    const std::uint16_t port = word(wa::com_port);
    while (!(machine.io().read(std::uint16_t(port + uart::interrupt_identification)) & received_data_pending)) {
        // The status is read first because it belongs to the byte still waiting. Both registers
        // are read before the `com_open` test: reading the data is what clears the pending state,
        // and without it the `continue` would loop forever.
        const std::uint8_t status = machine.io().read(std::uint16_t(port + uart::line_status));
        const std::uint8_t value = machine.io().read(std::uint16_t(port + uart::data));
        // Until OPEN has made the ring, a byte has nowhere to go.
        if (word(wa::com_open) == 0) continue;
        const bool errors = status & overrun_parity_framing_break;
        // A parity error counts only when the PE option has set `com_pe`. Status 0x04 without PE
        // stores the byte unmarked, while 0x02, an overrun, marks it and records error 57.
        const bool marked = errors && !((status & parity_error) && word(wa::com_pe) == 0);
        if (marked) memory.write16(ds, wa::com_error, line_error);
        const std::uint16_t size = word(wa::com_size);
        const std::uint16_t count = word(wa::com_count);
        // The newest byte is dropped and the older ones stay. The full-ring code replaces a line
        // error set just above for the same byte.
        if (count >= size) {
            memory.write16(ds, wa::com_error, ring_full);
            continue;
        }
        const std::uint8_t mask = memory.read8(ds, wa::com_data_mask);
        std::uint8_t stored = std::uint8_t(value & mask);
        // With 7 or fewer data bits, bit 7 is spare and flags the damaged byte. With 8 data bits
        // the mask is 0xFF and no bit is free, so only `com_error` tells of it.
        if (marked && mask != 0xFF) stored |= 0x80;
        // The free place after the newest byte. Head and count are both below the size, so one
        // subtraction is enough: size 256, head 250 and count 10 give 260 - 256 = 4. The sum is 32
        // bits wide because it may pass 65535.
        std::uint32_t index = std::uint32_t(word(wa::com_head)) + count;
        if (index >= size) index -= size;
        const platform::FarPtr ring = memory.read_far(ds, wa::com_buffer);
        memory.write8(ring.segment, std::uint16_t(ring.offset + index), stored);
        memory.write16(ds, wa::com_count, std::uint16_t(count + 1));
    }
}
}  // namespace

// A unit is one chance for the machine to accept interrupts, not a fixed time, so received bytes
// still reach the ring during a wait.
void delay(Runtime& runtime, unsigned units) {
    for (unsigned k = 0; k < units; ++k) runtime.machine().accept_interrupts();
}

void uart_reset(Runtime& runtime) {
    with_interrupts_off(runtime, [&] {
        // The reads throw away received data still waiting in the UART; their values are not used.
        in(runtime, uart::data);
        in(runtime, uart::data);
        out(runtime, uart::interrupt_enable, 0);
        out(runtime, uart::modem_control, 0);
    });
}

bool wait_ready(Runtime& runtime) {
    // Raises the outgoing lines again, since `uart_reset` has cleared them and the other side may
    // wait for them before it answers.
    out(runtime, uart::modem_control, runtime.byte(wa::com_mcr));
    const std::uint8_t mask = runtime.byte(wa::com_msr_mask);
    // The `| 1` guarantees at least one look at the lines, even for a wait of 0. A wait of 1000
    // gives 31 tries, and 64 gives 3.
    const unsigned tries = (runtime.word(wa::com_wait) / 32) | 1;
    for (unsigned k = 0; k < tries; ++k) {
        // Every line in the mask must be on at the same moment. A mask of 0 succeeds on the first
        // try.
        if ((in(runtime, uart::modem_status) & mask) == mask) return true;
        delay(runtime, handshake_step_units);
    }
    return false;
}

std::uint16_t com_send(Runtime& runtime, std::uint8_t byte) {
    // The handshake is checked for each byte sent. A timeout is recorded and returned, not raised,
    // so the caller decides what follows.
    if (!wait_ready(runtime)) {
        runtime.set_word(wa::err_code, file_error::device_time_out);
        return file_error::device_time_out;
    }
    while (!(in(runtime, uart::line_status) & transmit_empty)) delay(runtime, 1);
    out(runtime, uart::data, byte);
    return 0;
}

Received com_get(Runtime& runtime) {
    for (;;) {
        // An error is reported ahead of bytes still in the ring and cleared at once, so the next
        // call can go on to those bytes. With neither error nor byte, the call blocks until an
        // interrupt brings one.
        if (const std::uint16_t error = runtime.word(wa::com_error)) {
            runtime.set_word(wa::err_code, error);
            runtime.set_word(wa::com_error, 0);
            return {0, error};
        }
        if (runtime.word(wa::com_count) != 0) break;
        runtime.machine().wait_for_interrupt();
    }
    Received taken;
    // Count and head must change together. An interrupt between the two writes would compute its
    // place from the lowered count and the old head, and overwrite the newest byte.
    with_interrupts_off(runtime, [&] {
        const platform::FarPtr ring = runtime.memory().read_far(runtime.data_seg(), wa::com_buffer);
        const std::uint16_t head = runtime.word(wa::com_head);
        taken.byte = runtime.memory().read8(ring.segment, std::uint16_t(ring.offset + head));
        runtime.set_word(wa::com_count, std::uint16_t(runtime.word(wa::com_count) - 1));
        runtime.set_word(wa::com_head, std::uint16_t(head + 1 == runtime.word(wa::com_size) ? 0 : head + 1));
    });
    return taken;
}

// Puts nothing into memory: it steps the head back over the byte that `com_get` has just taken,
// which still lies in the ring. With size 256, head 0 goes back to 255.
void com_unget(Runtime& runtime) {
    with_interrupts_off(runtime, [&] {
        const std::uint16_t size = runtime.word(wa::com_size);
        const std::uint16_t count = runtime.word(wa::com_count);
        // A full ring has written a new byte over the place of the one taken.
        if (size == 0 || count >= size) return;
        const std::uint16_t head = runtime.word(wa::com_head);
        runtime.set_word(wa::com_head, std::uint16_t(head == 0 ? size - 1 : head - 1));
        runtime.set_word(wa::com_count, std::uint16_t(count + 1));
    });
}

void com_close(Runtime& runtime) {
    // The UART is silenced before `com_open` is cleared, so no new receive interrupt is raised
    // while the channel is being closed.
    uart_reset(runtime);
    runtime.set_word(wa::com_open, 0);
    runtime.machine().io().write(control_port, 0x2A);
}

// The handler receives only the machine and captures no Runtime, which is why `receive` finds its
// data segment through the interrupt vector.
void define_serial_receive_handler(Runtime& runtime) {
    runtime.machine().host_entries().define(library_entry::serial_receive, "library serial receive handler",
                                            [](platform::Machine& machine) { receive(machine); });
}

}  // namespace runtime::files
