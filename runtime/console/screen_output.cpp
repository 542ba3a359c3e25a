#include "runtime/console/screen_output.hpp"

#include <algorithm>
#include <array>

#include "platform/bios/video_bios.hpp"
#include "platform/dos/dos.hpp"
#include "runtime/console/dots.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime::console {

namespace {
constexpr std::uint8_t backspace = 0x08;
constexpr std::uint8_t carriage_return = 0x0D;
constexpr std::uint8_t line_feed = 0x0A;

// The video BIOS call the registers ask for, answered in place where it would come straight back.
void call_video_bios(Runtime& runtime) {
    if (!runtime.machine().video_bios().call_in_place()) runtime.machine().call_interrupt(0x10);
}

// The host bytes of `count` characters at `text` when nothing wraps and the
// frame the console output's INT leaves below the stack covers none of them:
// that frame is written before DOS takes the characters, which lying there
// would be read as they were before it.
const std::uint8_t* readable_as_they_lie(Runtime& runtime, platform::FarPtr text, std::uint16_t count) {
    const platform::Memory& memory = runtime.memory();
    const std::uint8_t* const bytes = memory.contiguous_bytes(text.segment, text.offset, count);
    const auto& r = runtime.regs();
    const std::uint8_t* const frame = memory.contiguous_bytes(r.ss, std::uint16_t(r.sp - 6), 6);
    if (!bytes || !frame || (frame + 6 > bytes && frame < bytes + count)) return nullptr;
    return bytes;
}

void graphics_line_end(Runtime& runtime) {
    const std::uint8_t row = row_of(runtime.word(work_area::gfx_cursor));
    runtime.set_word(work_area::gfx_cursor, position(row == graphics_rows ? row : std::uint8_t(row + 1), 1));
}
}  // namespace

bool is_graphics(Runtime& runtime) { return runtime.word(work_area::graphics_mode) != 0; }

void require_graphics(Runtime& runtime) {
    if (!is_graphics(runtime)) runtime.raise(5);
}

void put_char(Runtime& runtime, std::uint8_t character) {
    if (!is_graphics(runtime)) {
        // DOS console output; a program that has hooked interrupt 21h sees the call
        if (runtime.machine().dos().console_output_in_place(std::span(&character, 1))) return;
        auto& r = runtime.regs();
        r.set_ah(0x02);
        r.set_dl(character);
        runtime.machine().call_interrupt(0x21);
        return;
    }
    // every code is a glyph here: CR, LF and the rest are drawn, not obeyed
    draw_glyph(runtime, character);
    const Position at = runtime.word(work_area::gfx_cursor);
    if (column_of(at) + 1 > graphics_columns) {
        graphics_line_end(runtime);
    } else {
        runtime.set_word(work_area::gfx_cursor, Position(at + 1));
    }
}

void put_text(Runtime& runtime, platform::FarPtr text, std::uint16_t count) {
    count &= 0x7FFF;
    std::uint16_t k = 0;
    // In text mode with DOS taking the calls straight, no guest code runs
    // between the bytes: they go out where they lie, in one run.
    if (count != 0 && !is_graphics(runtime)) {
        const std::uint8_t* const bytes = readable_as_they_lie(runtime, text, count);
        if (bytes && runtime.machine().dos().console_output_in_place(std::span(bytes, count))) return;
    }
    // Otherwise a copy a run at a time.
    std::array<std::uint8_t, 128> run;
    while (k < count && !is_graphics(runtime)) {
        const auto n = std::min<std::size_t>(count - k, run.size());
        const std::span bytes(run.data(), n);
        runtime.memory().read_block(text.segment, std::uint16_t(text.offset + k), bytes);
        if (!runtime.machine().dos().console_output_in_place(bytes)) break;
        k = std::uint16_t(k + n);
    }
    // Otherwise byte by byte: a handler of interrupt 21h may change the text or the mode.
    for (; k < count; ++k) put_char(runtime, runtime.memory().read8(text.segment, std::uint16_t(text.offset + k)));
}

void new_line(Runtime& runtime) {
    if (is_graphics(runtime)) {
        graphics_line_end(runtime);
        return;
    }
    constexpr std::uint8_t line_end[] = {carriage_return, line_feed};
    if (runtime.machine().dos().console_output_in_place(line_end)) return;
    put_char(runtime, carriage_return);
    put_char(runtime, line_feed);
}

void put_question(Runtime& runtime) {
    put_char(runtime, '?');
    put_char(runtime, ' ');
}

Position get_cursor(Runtime& runtime) {
    if (is_graphics(runtime)) return runtime.word(work_area::gfx_cursor);
    auto& r = runtime.regs();
    r.set_ah(0x03);
    r.set_bh(0);
    call_video_bios(runtime);
    return position(std::uint8_t(r.dh() + 1), std::uint8_t(r.dl() + 1));
}

void set_cursor(Runtime& runtime, Position at) {
    if (is_graphics(runtime)) {
        runtime.set_word(work_area::gfx_cursor, at);
        return;
    }
    auto& r = runtime.regs();
    r.set_ah(0x02);
    r.set_bh(0);
    r.set_dh(std::uint8_t(row_of(at) - 1));
    r.set_dl(std::uint8_t(column_of(at) - 1));
    call_video_bios(runtime);
}

void cursor_back(Runtime& runtime) {
    if (!is_graphics(runtime)) {
        put_char(runtime, backspace);
        return;
    }
    // the top left corner has no place before it: the cursor stays there
    const Position at = runtime.word(work_area::gfx_cursor);
    if (column_of(at) > 1) {
        runtime.set_word(work_area::gfx_cursor, Position(at - 1));
    } else if (row_of(at) > 1) {
        runtime.set_word(work_area::gfx_cursor, position(std::uint8_t(row_of(at) - 1), graphics_columns));
    }
}

}  // namespace runtime::console
