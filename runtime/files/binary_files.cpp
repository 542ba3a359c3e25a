// Binary files: the read of n bytes (1Ch), the write of a string (3Eh) and
// SEEK (49h), at the byte offset `position` (from 0).
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/files/channel.hpp"
#include "runtime/files/file_dos.hpp"
#include "runtime/files/file_services.hpp"
#include "runtime/files/write_file.hpp"
#include "runtime/numbers/real_convert.hpp"
#include "runtime/numbers/real_stack.hpp"
#include "runtime/strings/string_arguments.hpp"
#include "runtime/strings/string_space.hpp"
#include "runtime/strings/string_stack.hpp"

namespace runtime::files {

namespace {
Channel binary_channel(Runtime& runtime) {
    // The channel number comes from the work area, so current_channel must be set before any of
    // the three services below runs.
    const Channel channel = find_channel_or_fail(runtime, runtime.word(work_area::current_channel));
    if (channel.serial() || channel.mode() != channel_mode::binary) runtime.raise(file_error::bad_mode);
    return channel;
}
}  // namespace

void get_bytes(Runtime& runtime) {
    // Taken first, so that the count does not depend on what the calls below leave in AX.
    const std::uint16_t count_word = runtime.regs().ax;
    Channel channel = binary_channel(runtime);
    const std::int16_t count = checked_count(runtime, count_word);
    const std::uint16_t body = allocate_string(runtime, std::uint16_t(count));
    // A flag left by an earlier read is cleared before the transfer, so only this read decides
    // whether the end was met.
    channel.set_word(channel_field::flags, std::uint16_t(channel.word(channel_field::flags) & ~end_of_file_flag));
    std::uint16_t got = 0;
    // DOS reads straight into the new string's body in string space; no buffer lies between.
    const std::uint16_t error = dos_read(runtime, channel.handle(), {body, runtime.word(work_area::string_seg)},
                                         std::uint16_t(count), got);
    if (error) {
        // The body is not on the string stack yet, so it must be given back here before the error
        // leaves the service.
        release_string(runtime, body);
        runtime.raise(error);
    }
    // Asking for 100 bytes with 30 left gives got = 30: the flag is set, the position moves by 30
    // and the string is 30 long. Asking for exactly the 30 left does not set it.
    if (got < count)
        channel.set_word(channel_field::flags, std::uint16_t(channel.word(channel_field::flags) | end_of_file_flag));
    channel.set_position(channel.position() + got);
    push_allocated(runtime, got, body);
}

void put_bytes(Runtime& runtime) {
    Channel channel = binary_channel(runtime);
    // The string stays on the stack while its bytes are written and is released only at the end,
    // since `text` points into its body.
    const StringDescriptor top = string_entry(runtime);
    const platform::FarPtr text{top.offset, runtime.word(work_area::string_seg)};
    if (const std::uint16_t error = write_file(runtime, channel.handle(), text, top.length())) runtime.raise(error);
    channel.set_position(channel.position() + top.length());
    pop_release(runtime);
}

void seek(Runtime& runtime) {
    Channel channel = binary_channel(runtime);
    const numbers::LongConversion offset = numbers::real_to_long(numbers::fac(runtime));
    // Popped before the overflow check, so the operand is gone from the value stack even when the
    // error is raised.
    numbers::real_pop(runtime);
    if (offset.overflow) runtime.raise(file_error::bad_argument);
    channel.set_position(std::uint32_t(offset.value));
    std::uint32_t ignored = 0;
    if (const std::uint16_t error = dos_seek(runtime, channel.handle(), 0, std::uint32_t(offset.value), ignored))
        runtime.raise(error);
}

}  // namespace runtime::files
