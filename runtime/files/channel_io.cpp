/*
 * Moves bytes between the program and an open channel, by way of the serial driver, the record
 * buffer of a random channel, or DOS. The two writers refuse input and binary channels first, then
 * update the channel's column, which is the place in the output line or in the record. For the
 * readers the same column is the index of the next byte in the buffer, and a sequential file
 * refills that buffer from DOS once the index reaches its end. Item parsing looks one character
 * ahead and steps back with put_back.
 */
#include "runtime/files/channel_io.hpp"

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/files/file_dos.hpp"
#include "runtime/files/serial_port.hpp"
#include "runtime/files/write_file.hpp"

namespace runtime::files {

namespace {
constexpr std::uint8_t ctrl_z = 0x1A;
constexpr std::uint8_t cr = 0x0D;
constexpr std::uint8_t lf = 0x0A;

bool reads_only(const Channel& channel) {
    return channel.mode() & (channel_mode::input | channel_mode::binary);
}

// The record buffer takes `count` bytes at the column, or error 50 with nothing copied.
void record_put(Runtime& runtime, Channel channel, platform::FarPtr from, std::uint16_t count) {
    const std::uint32_t column = channel.column();
    // The sum is 32 bits wide, so it cannot wrap past the check. In a 128-byte record at column
    // 120, 8 bytes fit exactly and 9 raise the error.
    if (column + count > channel.buffer_length()) runtime.raise(file_error::field_overflow);
    auto& memory = runtime.memory();
    for (std::uint16_t k = 0; k < count; ++k)
        channel.set_buffer_byte(std::uint16_t(column + k), memory.read8(from.segment, std::uint16_t(from.offset + k)));
    channel.set_column(std::uint16_t(column + count));
}

// Sequential output: one DOS write, then the position and the size move past
// the bytes and the column is where the line now stands.
[[gnu::always_inline]] inline void disk_write(Runtime& runtime, Channel channel, platform::FarPtr address, std::uint16_t count,
                std::uint16_t column_after) {
    // A failed write raises before advance, so the channel's position, size and column keep their
    // old values.
    if (const std::uint16_t error = write_file(runtime, channel.handle(), address, count)) runtime.raise(error);
    channel.advance(count, column_after);
}

// Each byte sent, up to the first failure; the position and the column move past them all.
// Apart from channel_write, whose disk writes then keep fewer registers.
[[gnu::noinline]] void serial_write(Runtime& runtime, Channel channel, platform::FarPtr address, std::uint16_t count) {
    std::uint16_t error = 0;
    for (std::uint16_t k = 0; k < count && !error; ++k)
        error = com_send(runtime, runtime.memory().read8(address.segment, std::uint16_t(address.offset + k)));
    channel.set_position(channel.position() + count);
    channel.set_column(std::uint16_t(channel.column() + count));
    // Raised last, since nothing after a raise runs and both counters have to move first.
    if (error) runtime.raise(error);
}
}  // namespace

void channel_write(Runtime& runtime, Channel channel, platform::FarPtr address, std::uint16_t count) {
    // Only the low 15 bits are a length: field_item, for one, sets 0x8000 in a descriptor's length
    // word. 0x8014 writes 20 bytes.
    count &= 0x7FFF;
    if (reads_only(channel)) runtime.raise(file_error::bad_mode);
    if (channel.serial()) return serial_write(runtime, channel, address, count);
    if (channel.mode() == channel_mode::random) return record_put(runtime, channel, address, count);
    disk_write(runtime, channel, address, count, std::uint16_t(channel.column() + count));
}

void channel_newline(Runtime& runtime, Channel channel) {
    if (reads_only(channel)) runtime.raise(file_error::bad_mode);
    if (channel.serial()) {
        std::uint16_t error = com_send(runtime, cr);
        // The LF follows only when com_lf is set and the CR went out. The column returns to 0 even
        // after a failure, so the error waits until then.
        if (!error && runtime.word(work_area::com_lf)) error = com_send(runtime, lf);
        channel.set_column(0);
        if (error) runtime.raise(error);
        return;
    }
    // The low byte is stored first, so the word 0x0A0D lies in memory as CR, LF.
    runtime.set_word(work_area::scratch, cr | lf << 8);
    const platform::FarPtr line_end{work_area::scratch, runtime.data_seg()};
    // In a record the line end is two ordinary bytes: the column moves on by 2 instead of
    // returning to 0, and fewer than two free bytes raise the overflow error.
    if (channel.mode() == channel_mode::random) return record_put(runtime, channel, line_end, 2);
    disk_write(runtime, channel, line_end, 2, 0);
}

ReadChar channel_read_char(Runtime& runtime, Channel channel) {
    if (channel.serial()) {
        const Received received = com_get(runtime);
        return {received.byte, received.error};
    }
    const bool random = channel.mode() == channel_mode::random;
    std::uint16_t index = channel.column();
    if (index >= channel.buffer_length()) {
        // A record is not refilled here, so reading past its last byte counts as the end of the
        // file.
        if (random) {
            runtime.set_word(work_area::err_code, file_error::past_end);
            return {0, file_error::past_end};
        }
        std::uint16_t got = 0;
        if (const std::uint16_t error = dos_read(runtime, channel.handle(), channel.buffer(), channel.buffer_length(), got))
            return {0, error};
        channel.set_position(channel.position() + got);
        // A short read gets its own end mark. If DOS delivers 40 of 128 bytes, the mark goes to
        // index 40; if it delivers none, to index 0, and the test below reports the end at once.
        if (got < channel.buffer_length()) channel.set_buffer_byte(got, ctrl_z);
        index = 0;
        channel.set_column(0);
    }
    const std::uint8_t byte = channel.buffer_byte(index);
    // In a random record Ctrl-Z is plain data and is returned like any other byte.
    if (!random && byte == ctrl_z) {
        runtime.set_word(work_area::err_code, file_error::past_end);
        return {byte, file_error::past_end};
    }
    channel.set_column(std::uint16_t(index + 1));
    return {byte, 0};
}

void put_back(Runtime& runtime, Channel channel) {
    if (channel.serial()) return com_unget(runtime);
    // A successful read leaves the column at 1 or more, even just after a refill, so one step back
    // stays inside the buffer. At 0 the subtraction would wrap to 65535.
    if (channel.column() > 0) channel.set_column(std::uint16_t(channel.column() - 1));
}

std::uint8_t read_char_or_raise(Runtime& runtime, Channel channel) {
    const ReadChar read = channel_read_char(runtime, channel);
    if (read.error) runtime.raise(read.error);
    return read.byte;
}

void skip_item_end(Runtime& runtime, Channel channel, std::uint8_t terminator) {
    // The next character, or nothing at the end of the file (which is no error here).
    const auto next = [&]() -> std::optional<std::uint8_t> {
        const ReadChar read = channel_read_char(runtime, channel);
        if (read.error == file_error::past_end) {
            // channel_read_char has already stored the error, so it is cleared here or it would
            // outlast an item that ended normally.
            runtime.set_word(work_area::err_code, 0);
            return std::nullopt;
        }
        if (read.error) runtime.raise(read.error);
        return read.byte;
    };
    // After the 12 of "12  ,7" the blanks and the comma are consumed; after that of "12 7" the 7
    // is read and put back for the next item.
    for (std::uint8_t c = terminator;;) {
        if (c == ' ' || c == '\t' || c == '"') {
            const auto following = next();
            if (!following) return;
            c = *following;
            continue;
        }
        if (c == cr || c == lf) {
            if (channel.serial()) return;
            // An LF directly followed by CR or LF joins the loop below, so LF CR LF counts as one
            // line end.
            if (c == lf) {
                const auto following = next();
                if (!following) return;
                if (*following != cr && *following != lf) return put_back(runtime, channel);
            }
            // After a CR: the line feeds that follow go, the first other character stays.
            for (;;) {
                const auto following = next();
                if (!following) return;
                if (*following != lf) return put_back(runtime, channel);
            }
        }
        if (c != ',') put_back(runtime, channel);
        return;
    }
}

}  // namespace runtime::files
