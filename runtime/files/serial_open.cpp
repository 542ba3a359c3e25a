// OPEN of "COM1:" (service 2Dh hands over here): the UART programmed from
// the option string, the handshake lines waited for, the channel block with
// the receive ring behind its record buffer.
#include "runtime/files/serial_open.hpp"

#include <algorithm>

#include "platform/io_bus.hpp"
#include "runtime/dispatch/library_layout.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/files/channel.hpp"
#include "runtime/files/serial_options.hpp"
#include "runtime/files/serial_port.hpp"
#include "runtime/strings/string_space.hpp"

namespace runtime::files {

namespace {
namespace wa = work_area;

constexpr std::uint16_t serial_ports_mask = 0x0E00;  // equipment word bits 9..11
constexpr std::uint8_t divisor_latch = 0x80;
constexpr std::uint8_t received_data_interrupt = 0x01;
constexpr std::uint8_t serial_on = 0x0C;

// INT 11h returns the equipment word in AX. AX is saved around it because it still holds the
// record length, which `open_serial` reads much later, in step 8.
bool serial_port_present(Runtime& runtime) {
    auto& r = runtime.regs();
    const std::uint16_t ax = r.ax;
    runtime.machine().call_interrupt(0x11);
    const bool present = r.ax & serial_ports_mask;
    r.ax = ax;
    return present;
}

// The ring size is not an OPEN option: it comes from the program header, found through
// `header_ptr` in the code base segment. A size of 0 makes `open_serial` report that there is no
// serial device.
std::uint16_t receive_buffer_size(Runtime& runtime) {
    return runtime.memory().read16(runtime.word(wa::code_base_seg),
                                   std::uint16_t(runtime.word(wa::header_ptr) + program_header::serial_buffer_size));
}

// Builds a five-byte far jump (opcode, offset low and high, segment low and high) in the data
// segment and aims vector 0Ch at it. The detour matters: the receive handler takes the vector's
// segment as its data segment, so pointing the vector straight at the library would make it read
// the wrong memory.
void point_vector_at_stub(Runtime& runtime) {
    const std::uint8_t stub[] = {0xEA,  // jmp far
                                 std::uint8_t(library_layout::serial_receive_handler),
                                 std::uint8_t(library_layout::serial_receive_handler >> 8),
                                 std::uint8_t(runtime.library_seg()), std::uint8_t(runtime.library_seg() >> 8)};
    runtime.memory().write_block(runtime.data_seg(), wa::com_irq_stub, stub);
    runtime.machine().set_vector(0x0C, {wa::com_irq_stub, runtime.data_seg()});
}

// Runs twice in one OPEN, first with the built-in defaults and then with the parsed options. Both
// runs empty the ring by zeroing head and count and drop a pending line error. The two flags are
// stored as 0xFFFF or 0.
void set_defaults(Runtime& runtime, const SerialOptions& options) {
    runtime.set_word(wa::com_error, 0);
    runtime.set_word(wa::com_head, 0);
    runtime.set_word(wa::com_count, 0);
    runtime.set_word(wa::com_divisor, options.divisor);
    runtime.set_byte(wa::com_lcr, options.line_control);
    runtime.set_byte(wa::com_data_mask, options.data_mask);
    runtime.set_byte(wa::com_msr_mask, options.modem_status_mask);
    runtime.set_byte(wa::com_mcr, options.modem_control);
    runtime.set_word(wa::com_cs_timeout, options.cs_timeout);
    runtime.set_word(wa::com_ds_timeout, options.ds_timeout);
    runtime.set_word(wa::com_cd_timeout, options.cd_timeout);
    runtime.set_word(wa::com_lf, options.line_feed ? 0xFFFF : 0);
    runtime.set_word(wa::com_pe, options.parity_errors ? 0xFFFF : 0);
}

void program_uart(Runtime& runtime) {
    auto& io = runtime.machine().io();
    const std::uint16_t port = runtime.word(wa::com_port);
    auto& r = runtime.regs();
    r.set_flag(platform::flag::interrupt, false);
    // One limit serves all the handshake lines: the longest of the three timeouts. With the
    // defaults 1000, 1000 and 0 it is 1000, which `wait_ready` turns into 31 tries.
    runtime.set_word(wa::com_wait, std::max({runtime.word(wa::com_cs_timeout), runtime.word(wa::com_ds_timeout),
                                             runtime.word(wa::com_cd_timeout)}));
    io.write(control_port, serial_on);
    // While the latch bit is set, the data and interrupt enable registers take the low and high
    // divisor bytes. For 300 baud the divisor 0x0180 goes out as 0x80, then 0x01.
    io.write(std::uint16_t(port + uart::line_control), divisor_latch);
    io.write(std::uint16_t(port + uart::data), std::uint8_t(runtime.word(wa::com_divisor)));
    io.write(std::uint16_t(port + uart::interrupt_enable), std::uint8_t(runtime.word(wa::com_divisor) >> 8));
    // The stored line control has bit 7 clear, so this write sets the line format and also closes
    // the latch. The interrupt enable write below must come after it, or it would change the
    // divisor.
    io.write(std::uint16_t(port + uart::line_control), runtime.byte(wa::com_lcr));
    io.write(std::uint16_t(port + uart::modem_control), runtime.byte(wa::com_mcr));
    io.write(std::uint16_t(port + uart::interrupt_enable), received_data_interrupt);
    r.set_flag(platform::flag::interrupt, true);
}
}  // namespace

// `com_open` stays 0 until the last step. A failure on the way therefore leaves the port free for
// another OPEN, and bytes that arrive early are read and dropped by the receive handler.
void open_serial(Runtime& runtime, std::span<const std::uint8_t> options_text) {
    // 1.
    if (runtime.word(wa::com_open) != 0) runtime.raise(file_error::already_open);
    // The port is known before anything is written to it, failures included.
    runtime.set_word(wa::com_port, runtime.memory().read16(platform::layout::bios_data_seg, 0x0000));
    // Used for the failures after the port address is known: the UART is silenced before the error
    // is raised. The steps below rely on `raise` not returning, for example when `options` is
    // dereferenced after its check.
    const auto fail = [&](std::uint16_t error) {
        runtime.set_word(wa::err_code, error);
        uart_reset(runtime);
        runtime.raise(error);
    };
    // 2.
    const std::uint16_t ring_size = receive_buffer_size(runtime);
    if (!serial_port_present(runtime) || ring_size == 0) fail(file_error::no_serial_device);
    runtime.set_word(wa::com_size, ring_size);
    // 3.
    point_vector_at_stub(runtime);
    // Gives the work area a defined state before the text is parsed, so a syntax error cannot
    // leave the settings of an earlier OPEN in place.
    set_defaults(runtime, SerialOptions{});
    uart_reset(runtime);
    // 4.
    const auto options = parse_serial_options(options_text);
    if (!options) fail(file_error::bad_file_name);
    set_defaults(runtime, *options);
    // 5., 6.
    program_uart(runtime);
    // Needs the modem control, mask and wait values stored just before. A line with a timeout of 0
    // is left out of the mask and is not waited for.
    if (!wait_ready(runtime)) fail(file_error::device_time_out);
    // 7.
    const std::uint16_t number = runtime.word(wa::current_channel);
    if (find_channel(runtime, number)) fail(file_error::already_open);
    // 8.
    const std::uint16_t record_length = runtime.regs().ax;
    const std::uint32_t block_bytes = std::uint32_t(channel_field::header_size) + record_length + ring_size;
    // The signed test refuses record lengths from 32768 up. The sum is kept in 32 bits, so a large
    // ring cannot wrap it round to a small size that would pass; header, record buffer and ring
    // together must stay below 32768 bytes.
    if (std::int16_t(record_length) < 0 || block_bytes >= 0x8000) fail(file_error::bad_argument);
    // 9.
    const Allocation allocation = string_space(runtime).allocate(std::uint16_t(block_bytes));
    // The allocation error comes back as a value, which lets `fail` reset the UART before raising
    // it.
    if (allocation.error) fail(allocation.error);
    const std::uint16_t block = allocation.offset;
    // Only the header is cleared. The ring behind the record buffer needs no clearing, since
    // `com_count` is 0 and nothing is read from it before it is written.
    runtime.memory().fill(runtime.word(wa::string_seg), block, channel_field::header_size, 0);
    Channel channel(runtime, block);
    channel.set_word(channel_field::kind, channel_kind::serial);
    channel.set_word(channel_field::mode, channel_mode::random);
    channel.set_word(channel_field::width, 0x00FF);
    channel.set_word(channel_field::number, number);
    channel.set_word(channel_field::buffer_length, record_length);
    append_channel(runtime, channel);
    runtime.memory().write_far(runtime.data_seg(), wa::com_buffer, channel.buffer(record_length));
    // Set last, because from here on the receive handler stores bytes through `com_buffer` and
    // `com_size`. Set any earlier, an interrupt could write through a stale ring address.
    runtime.set_word(wa::com_open, 0xFFFF);
}

}  // namespace runtime::files
