#pragma once
// The byte-level channel primitives every channel service rests on: write
// bytes, end a line, read a byte, and the end of an INPUT # item.  On the
// serial line they send and receive through the serial driver; on a disk
// file they go to DOS (sequential output unbuffered, input 128 bytes at a
// time, random files through the record buffer).
#include <cstdint>

#include "platform/memory.hpp"
#include "runtime/files/channel.hpp"

namespace runtime::files {

// Errors are raised.
void channel_write(Runtime& runtime, Channel channel, platform::FarPtr address, std::uint16_t count);
void channel_newline(Runtime& runtime, Channel channel);

struct ReadChar {
    std::uint8_t byte = 0;
    std::uint16_t error = 0;  // 62 at the end of the file, or the error of the read (in `err_code`)
};
// The byte at the channel's `column` (the input index), which moves past it;
// at a Ctrl-Z the index stays, so every later read ends there too.
ReadChar channel_read_char(Runtime& runtime, Channel channel);
// The byte just read is read again next time.
void put_back(Runtime& runtime, Channel channel);
// Raises a read error; answers the byte.
std::uint8_t read_char_or_raise(Runtime& runtime, Channel channel);

// After INPUT # or LINE INPUT # read the character that ended an item.
// An end of file inside is not reported; other read errors are raised.
void skip_item_end(Runtime& runtime, Channel channel, std::uint8_t terminator);

}  // namespace runtime::files
