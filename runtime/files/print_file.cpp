// PRINT # (services 0Ch, 10h, 37h, 3Ah, 4Dh) to the channel in `current_channel`.
#include <optional>
#include <span>

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/files/channel_io.hpp"
#include "runtime/files/file_services.hpp"
#include "runtime/numbers/number_text_run.hpp"
#include "runtime/numbers/real_stack.hpp"
#include "runtime/strings/string_stack.hpp"

namespace runtime::files {

namespace {
constexpr std::uint16_t zone_width = 14;

// Looks the channel up anew on each service call, since `current_channel` names it by number and
// no Channel is kept between calls.
Channel current(Runtime& runtime) { return find_channel_or_fail(runtime, runtime.word(work_area::current_channel)); }

// `count` blanks, in pieces from the sixteen of `blank_run`.
void write_blanks(Runtime& runtime, Channel channel, std::uint16_t count) {
    // The blanks already lie in machine memory, which is where `channel_write` takes its bytes
    // from. A count of 40 goes out as 16, 16 and 8; a count of 0 writes nothing.
    const platform::FarPtr blanks{work_area::blank_run, runtime.data_seg()};
    while (count > 0) {
        const std::uint16_t piece = std::min(count, work_area::blank_run_size);
        channel_write(runtime, channel, blanks, piece);
        count = std::uint16_t(count - piece);
    }
}
}  // namespace

void print_file_comma(Runtime& runtime) {
    const Channel channel = current(runtime);
    // Yields 1 to 14 blanks and never 0: column 17 gets 14 - 3 = 11 and ends at 28, while column
    // 14, already on a boundary, gets a whole zone of 14.
    write_blanks(runtime, channel, std::uint16_t(zone_width - channel.column() % zone_width));
}

void print_file_newline(Runtime& runtime) { channel_newline(runtime, current(runtime)); }

void print_file_number(Runtime& runtime) {
    const Channel channel = current(runtime);
    const numbers::Real value = numbers::fac(runtime);
    // The value is copied out first, because the pop takes it off the stack. The pop also precedes
    // the overflow check, so a failed format leaves no operand behind.
    numbers::real_pop(runtime);
    const std::optional<numbers::NumberText> text = numbers::run_format_real_text(runtime, value, 7);
    if (!text) runtime.raise(file_error::overflow);
    runtime.memory().write_block(runtime.data_seg(), work_area::scratch,
                                 std::span(reinterpret_cast<const std::uint8_t*>(text->chars.data()), text->length));
    channel_write(runtime, channel, {work_area::scratch, runtime.data_seg()}, std::uint16_t(text->length));
}

void print_file_str(Runtime& runtime) {
    const Channel channel = current(runtime);
    const StringDescriptor top = string_entry(runtime);
    // Written before `pop_release`, since the descriptor points at the string's own bytes in
    // string space.
    channel_write(runtime, channel, {top.offset, runtime.word(work_area::string_seg)}, top.length());
    pop_release(runtime);
}

void print_file_tab(Runtime& runtime) {
    const Channel channel = current(runtime);
    // AX is a signed column counted from 1 and `target` counts from 0. AX 0, negative or above 256
    // falls back to column 0.
    std::int32_t target = std::int16_t(runtime.regs().ax) - 1;
    if (target < 0 || target > 255) target = 0;
    // A target left of the present column moves to a new line first. The column is then read again
    // for the blanks, so TAB 10 after a newline that ends in column 0 writes 9.
    if (target < channel.column()) channel_newline(runtime, channel);
    write_blanks(runtime, channel, std::uint8_t(target - channel.column()));
}

}  // namespace runtime::files
