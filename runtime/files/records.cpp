// GET and PUT of random files: services 1Ah (GET #f), 1Bh (GET #f, r),
// 3Ch (PUT #f) and 3Dh (PUT #f, r).  Record r starts at (r - 1) times the
// record length; GET and PUT leave `column` and `size` alone.
#include <optional>

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/files/channel.hpp"
#include "runtime/files/file_dos.hpp"
#include "runtime/files/file_services.hpp"
#include "runtime/files/write_file.hpp"
#include "runtime/numbers/real_convert.hpp"
#include "runtime/numbers/real_stack.hpp"

namespace runtime::files {

namespace {
// Steps 1 to 3: the channel, the record number (from FAC when `numbered`), the seek.
Channel select_record(Runtime& runtime, bool numbered) {
    const Channel channel = find_channel_or_fail(runtime, runtime.word(work_area::current_channel));
    if (channel.serial() || channel.mode() != channel_mode::random) runtime.raise(file_error::bad_mode);
    std::int64_t record = std::int64_t(channel.position()) + 1;
    if (numbered) {
        const numbers::LongConversion given = numbers::real_to_long(numbers::fac(runtime));
        numbers::real_pop(runtime);
        if (given.overflow) runtime.raise(file_error::bad_record_number);
        record = given.value;
    }
    Channel selected = channel;
    selected.set_position(std::uint32_t(record));
    const std::int64_t offset = (record - 1) * channel.buffer_length();
    if (record <= 0 || offset > 0xFFFFFFFF) runtime.raise(file_error::bad_record_number);
    std::uint32_t ignored = 0;
    if (const std::uint16_t error = dos_seek(runtime, channel.handle(), 0, std::uint32_t(offset), ignored))
        runtime.raise(error);
    selected.set_word(channel_field::flags, std::uint16_t(channel.word(channel_field::flags) & ~end_of_file_flag));
    return selected;
}

void get(Runtime& runtime, bool numbered) {
    Channel channel = select_record(runtime, numbered);
    const std::uint16_t length = channel.buffer_length();
    std::uint16_t got = 0;
    if (const std::uint16_t error = dos_read(runtime, channel.handle(), channel.buffer(), length, got))
        runtime.raise(error);
    channel.set_word(channel_field::last_get_count, got);
    if (got < length) {
        channel.set_word(channel_field::flags, std::uint16_t(channel.word(channel_field::flags) | end_of_file_flag));
        for (std::uint16_t k = got; k < length; ++k) channel.set_buffer_byte(k, 0);
    }
}

void put(Runtime& runtime, bool numbered) {
    const Channel channel = select_record(runtime, numbered);
    if (const std::uint16_t error = write_file(runtime, channel.handle(), channel.buffer(), channel.buffer_length()))
        runtime.raise(error);
}
}  // namespace

void get_next_record(Runtime& runtime) { get(runtime, false); }
void get_record(Runtime& runtime) { get(runtime, true); }
void put_next_record(Runtime& runtime) { put(runtime, false); }
void put_record(Runtime& runtime) { put(runtime, true); }

}  // namespace runtime::files
