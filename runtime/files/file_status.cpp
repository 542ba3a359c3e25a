// EOF (5Fh), LOC (68h) and LOF (69h) of the channel in AX.
#include <bit>

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/files/channel.hpp"
#include "runtime/files/file_dos.hpp"
#include "runtime/files/file_services.hpp"
#include "runtime/numbers/real_stack.hpp"

namespace runtime::files {

namespace {
constexpr std::uint8_t ctrl_z = 0x1A;
constexpr std::uint32_t block_bytes = 128;

void push_result(Runtime& runtime, numbers::Real value) {
    numbers::real_push(runtime);
    numbers::set_fac(runtime, value);
}

// Every 32-bit count is exact as a real, so the host's conversion gives the library's bits.
numbers::Real exact_real(std::uint32_t value) { return numbers::Real{std::bit_cast<std::uint64_t>(double(value))}; }
}  // namespace

// Looks ahead without reading anything, and answers 0xFFFF, which is -1 as a signed word, for
// true.
void eof(Runtime& runtime) {
    const Channel channel = find_channel_or_fail(runtime, runtime.regs().ax);
    bool at_end = false;
    if (channel.serial()) {
        at_end = runtime.word(work_area::com_count) == 0;
    } else if (channel.mode() & channel_mode::output) {
        runtime.raise(file_error::bad_mode);
    } else if (channel.mode() == channel_mode::input) {
        // While the buffer holds unread bytes, the next one decides. Once it is used up, position
        // decides, as it counts the bytes fetched from DOS: in a 256-byte file read 128 at a time,
        // the end is false after the first block and true after the second.
        at_end = channel.column() < channel.buffer_length() ? channel.buffer_byte(channel.column()) == ctrl_z
                                                            : channel.position() >= channel.size();
    } else {
        at_end = channel.word(channel_field::flags) & end_of_file_flag;
    }
    runtime.regs().ax = at_end ? 0xFFFF : 0;
}

void loc(Runtime& runtime) {
    const Channel channel = find_channel_or_fail(runtime, runtime.regs().ax);
    std::uint32_t value = 0;
    if (channel.serial())
        value = runtime.word(work_area::com_count);
    else if (channel.mode() & (channel_mode::input | channel_mode::output))
        value = channel.position() / block_bytes;
    else
        value = channel.position();
    push_result(runtime, exact_real(value));
}

void lof(Runtime& runtime) {
    const Channel channel = find_channel_or_fail(runtime, runtime.regs().ax);
    std::uint32_t length = 0;
    if (channel.serial()) {
        // The part of the receive buffer not taken: a size of 256 with 6 bytes waiting gives 250.
        length = std::uint16_t(runtime.word(work_area::com_size) - runtime.word(work_area::com_count));
    } else {
        // DOS gives the length only as the position of a seek to the end. The current position is
        // therefore fetched first and restored afterwards, or the next read or write would happen
        // at the end of the file.
        std::uint32_t here = 0, ignored = 0;
        if (const std::uint16_t error = dos_seek(runtime, channel.handle(), 1, 0, here)) runtime.raise(error);
        if (const std::uint16_t error = dos_seek(runtime, channel.handle(), 2, 0, length)) runtime.raise(error);
        if (const std::uint16_t error = dos_seek(runtime, channel.handle(), 0, here, ignored)) runtime.raise(error);
    }
    push_result(runtime, exact_real(length));
}

}  // namespace runtime::files
