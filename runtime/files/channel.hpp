#pragma once
// A channel block: one open file or the serial line, allocated from string
// space (blocks there never move) and linked into the channel list whose
// head is word 6 of the string-space header.  Channel is a view of a block
// in emulated memory; it holds nothing of its own.
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/memory.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime::files {

namespace channel_field {
constexpr std::uint16_t next = 0x00;       // the next block, 0 at the end
constexpr std::uint16_t back_link = 0x02;  // the word that points to this block
constexpr std::uint16_t number = 0x04;
constexpr std::uint16_t handle = 0x06;
constexpr std::uint16_t kind = 0x08;
constexpr std::uint16_t mode = 0x0A;    // byte, then a zero byte
constexpr std::uint16_t access = 0x0C;  // byte, then a zero byte
constexpr std::uint16_t size = 0x0E;    // 32 bits
constexpr std::uint16_t position = 0x12;  // 32 bits
constexpr std::uint16_t buffer_length = 0x16;
constexpr std::uint16_t width = 0x18;   // byte, then a zero byte; nothing consults it
constexpr std::uint16_t column = 0x1A;
constexpr std::uint16_t last_get_count = 0x1C;
constexpr std::uint16_t flags = 0x1E;
constexpr std::uint16_t header_size = 0x20;  // the buffer follows
}  // namespace channel_field

namespace channel_kind {
constexpr std::uint16_t serial = 0x0C;
constexpr std::uint16_t disk = 0x10;
}  // namespace channel_kind

namespace channel_mode {
constexpr std::uint8_t input = 0x01;
constexpr std::uint8_t output = 0x02;
constexpr std::uint8_t append = 0x06;  // output + 04h
constexpr std::uint8_t random = 0x08;
constexpr std::uint8_t binary = 0x10;
}  // namespace channel_mode

constexpr std::uint16_t end_of_file_flag = 0x02;  // set by GET or the binary read
constexpr std::uint16_t input_buffer_length = 128;

namespace file_error {
constexpr std::uint16_t bad_argument = 5;
constexpr std::uint16_t overflow = 6;
constexpr std::uint16_t device_time_out = 24;
constexpr std::uint16_t field_overflow = 50;
constexpr std::uint16_t not_open = 52;
constexpr std::uint16_t file_not_found = 53;
constexpr std::uint16_t bad_mode = 54;
constexpr std::uint16_t already_open = 55;
constexpr std::uint16_t rename_target_exists = 58;
constexpr std::uint16_t disk_full = 61;
constexpr std::uint16_t past_end = 62;
constexpr std::uint16_t bad_record_number = 63;
constexpr std::uint16_t bad_file_name = 64;
constexpr std::uint16_t no_serial_device = 68;
constexpr std::uint16_t access_refused = 75;
}  // namespace file_error

class Channel {
public:
    Channel(Runtime& runtime, std::uint16_t block);
    Channel(platform::Memory& memory, std::uint16_t segment, std::uint16_t block)
        : memory_(&memory),
          segment_(segment),
          block_(block),
          header_(memory.contiguous_bytes(segment, block, channel_field::header_size)) {}

    std::uint16_t block() const { return block_; }
    std::uint16_t segment() const { return segment_; }

    // The header's fields are read and written in host bytes, unless the block
    // wraps at its segment's end (every PRINT # item reads several of them).
    std::uint16_t word(std::uint16_t field) const {
        if (header_) [[likely]]
            return platform::Memory::load16(header_ + field);
        return memory_->read16(segment_, std::uint16_t(block_ + field));
    }
    void set_word(std::uint16_t field, std::uint16_t value) {
        if (header_) [[likely]]
            return platform::Memory::store16(header_ + field, value);
        memory_->write16(segment_, std::uint16_t(block_ + field), value);
    }
    std::uint32_t dword(std::uint16_t field) const {
        return word(field) | (std::uint32_t(word(std::uint16_t(field + 2))) << 16);
    }
    void set_dword(std::uint16_t field, std::uint32_t value) {
        set_word(field, std::uint16_t(value));
        set_word(std::uint16_t(field + 2), std::uint16_t(value >> 16));
    }

    std::uint16_t number() const { return word(channel_field::number); }
    std::uint16_t handle() const { return word(channel_field::handle); }
    std::uint8_t mode() const { return std::uint8_t(word(channel_field::mode)); }
    bool serial() const { return word(channel_field::kind) == channel_kind::serial; }
    std::uint16_t buffer_length() const { return word(channel_field::buffer_length); }
    std::uint16_t column() const { return word(channel_field::column); }
    void set_column(std::uint16_t value) { set_word(channel_field::column, value); }
    std::uint32_t position() const { return dword(channel_field::position); }
    void set_position(std::uint32_t value) { set_dword(channel_field::position, value); }
    std::uint32_t size() const { return dword(channel_field::size); }
    void set_size(std::uint32_t value) { set_dword(channel_field::size, value); }
    // After `count` bytes written at the end of a sequential file: the size
    // and the position move past them, the column is `column`.
    // (Inline, in host bytes: every PRINT # item ends here.)
    [[gnu::always_inline]] void advance(std::uint16_t count, std::uint16_t column) {
        if (!header_) [[unlikely]]
            return advance_wrapping(count, column);
        add_to_dword(header_ + channel_field::size, count);
        add_to_dword(header_ + channel_field::position, count);
        platform::Memory::store16(header_ + channel_field::column, column);
    }

    // The buffer (input bytes, or the record) from `index` on.
    platform::FarPtr buffer(std::uint16_t index = 0) const {
        return {std::uint16_t(block_ + channel_field::header_size + index), segment_};
    }
    std::uint8_t buffer_byte(std::uint16_t index) const {
        return memory_->read8(segment_, std::uint16_t(block_ + channel_field::header_size + index));
    }
    void set_buffer_byte(std::uint16_t index, std::uint8_t value) {
        memory_->write8(segment_, std::uint16_t(block_ + channel_field::header_size + index), value);
    }

private:
    static void add_to_dword(std::uint8_t* at, std::uint32_t count) {
        std::uint32_t value = 0;
        std::memcpy(&value, at, 4);
        value += count;
        std::memcpy(at, &value, 4);
    }
    void advance_wrapping(std::uint16_t count, std::uint16_t column);

    platform::Memory* memory_;
    std::uint16_t segment_;
    std::uint16_t block_;
    std::uint8_t* header_;  // null where the header wraps
};

// The list walked from its head; nothing when no channel has that number.
// A damaged list that loops is not walked forever: string space cannot hold more blocks than this.
constexpr unsigned most_channels = 0x10000 / (channel_field::header_size + 8);

// The segment of the channel list: the string space's.
inline std::uint16_t channel_list_segment(Runtime& runtime) { return runtime.word(work_area::string_seg); }

// (Inline: every channel service starts here.)
inline std::optional<Channel> find_channel(Runtime& runtime, std::uint16_t number) {
    auto& memory = runtime.memory();
    const std::uint16_t segment = channel_list_segment(runtime);
    std::uint16_t block = memory.read16(segment, string_space_header::channel_list);
    for (unsigned steps = 0; block != 0 && steps < most_channels; ++steps) {
        if (memory.read16(segment, std::uint16_t(block + channel_field::number)) == number)
            return Channel(memory, segment, block);
        block = memory.read16(segment, std::uint16_t(block + channel_field::next));
    }
    return std::nullopt;
}
// Error 52 when the channel is not open.
inline Channel find_channel_or_fail(Runtime& runtime, std::uint16_t number) {
    const auto channel = find_channel(runtime, number);
    if (!channel) [[unlikely]] runtime.raise(file_error::not_open);
    return *channel;
}
// The channel at the list head, if any.
std::optional<Channel> first_channel(Runtime& runtime);
// A new block at the end of the list.
void append_channel(Runtime& runtime, Channel channel);
// The block taken out of the list through its back link.
void unlink_channel(Runtime& runtime, Channel channel);

}  // namespace runtime::files
