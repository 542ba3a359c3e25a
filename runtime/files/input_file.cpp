// INPUT # of a number (32h) and of a string (33h), LINE INPUT # (21h) and
// INPUT$(n, #f) (7Eh).  Items are read a character at a time through
// channel_read_char; skip_item_end deals with what follows an item.
#include <vector>

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/files/channel_io.hpp"
#include "runtime/files/file_services.hpp"
#include "runtime/numbers/number_text.hpp"
#include "runtime/numbers/real_stack.hpp"
#include "runtime/strings/string_arguments.hpp"
#include "runtime/strings/string_space.hpp"
#include "runtime/strings/string_stack.hpp"

namespace runtime::files {

namespace {
constexpr std::size_t longest_item = 255;
constexpr std::uint8_t cr = 0x0D;
constexpr std::uint8_t lf = 0x0A;

// The channel of INPUT # and LINE INPUT #: open (52), input or random mode (54).
Channel input_channel(Runtime& runtime) {
    const Channel channel = find_channel_or_fail(runtime, runtime.word(work_area::current_channel));
    if (!(channel.mode() & (channel_mode::input | channel_mode::random))) runtime.raise(file_error::bad_mode);
    return channel;
}

// The first character that is not a blank; the end of the file here is error 62.
std::uint8_t first_non_blank(Runtime& runtime, Channel channel) {
    for (;;) {
        const std::uint8_t c = read_char_or_raise(runtime, channel);
        if (c != ' ') return c;
    }
}
}  // namespace

void input_file_number(Runtime& runtime) {
    const Channel channel = input_channel(runtime);
    std::vector<std::uint8_t> item;
    std::uint8_t c = first_non_blank(runtime, channel);
    // Tabs do not separate numbers; an end of file ends an item that has begun.
    std::optional<std::uint8_t> terminator;
    for (;;) {
        if (c == ',' || c == ' ' || c == cr || c == lf) {
            terminator = c;
            break;
        }
        item.push_back(c);
        if (item.size() == longest_item) break;
        const ReadChar next = channel_read_char(runtime, channel);
        if (next.error == file_error::past_end) {
            runtime.set_word(work_area::err_code, 0);
            break;
        }
        if (next.error) runtime.raise(next.error);
        c = next.byte;
    }
    if (terminator && *terminator != ',') skip_item_end(runtime, channel, *terminator);
    const numbers::ParsedReal number = numbers::parse_real(item);
    numbers::real_push(runtime);
    numbers::set_fac(runtime, number.value);
    if (number.status) runtime.set_byte(work_area::fp_status, std::uint8_t(*number.status));
}

void input_file_string(Runtime& runtime) {
    const Channel channel = input_channel(runtime);
    std::vector<std::uint8_t> item;
    std::uint8_t c = first_non_blank(runtime, channel);
    if (c == '"') {
        for (;;) {
            c = read_char_or_raise(runtime, channel);
            if (c == '"') break;
            item.push_back(c);
            if (item.size() == longest_item) break;
        }
        if (c == '"') skip_item_end(runtime, channel, c);
    } else {
        // Blanks and tabs belong to the item; it needs its terminator before the end of the file.
        for (;;) {
            if (c == ',' || c == cr || c == lf) {
                skip_item_end(runtime, channel, c);
                break;
            }
            item.push_back(c);
            if (item.size() == longest_item) break;
            c = read_char_or_raise(runtime, channel);
        }
    }
    push_new_string(runtime, item);
}

void line_input_file(Runtime& runtime) {
    const Channel channel = input_channel(runtime);
    std::vector<std::uint8_t> line;
    for (;;) {
        const ReadChar next = channel_read_char(runtime, channel);
        if (next.error == file_error::past_end && !line.empty()) {
            runtime.set_word(work_area::err_code, 0);
            break;
        }
        if (next.error) runtime.raise(next.error);
        // A CR right behind an LF of the line belongs to the line.
        if (next.byte == cr && !(!line.empty() && line.back() == lf)) {
            skip_item_end(runtime, channel, cr);
            break;
        }
        line.push_back(next.byte);
        if (line.size() == longest_item) break;
    }
    push_new_string(runtime, line);
}

void input_file_chars(Runtime& runtime) {
    auto& r = runtime.regs();
    const std::uint16_t count_word = r.bx;
    const Channel channel = find_channel_or_fail(runtime, r.ax);
    if (channel.mode() & (channel_mode::output | channel_mode::binary)) runtime.raise(file_error::bad_mode);
    const std::int16_t count = checked_count(runtime, count_word);
    const std::uint16_t body = allocate_string(runtime, std::uint16_t(count));
    push_allocated(runtime, std::uint16_t(count), body);
    const std::uint16_t segment = runtime.word(work_area::string_seg);
    for (std::int16_t k = 0; k < count; ++k)
        runtime.memory().write8(segment, std::uint16_t(body + k), read_char_or_raise(runtime, channel));
}

}  // namespace runtime::files
