// The front ends of INPUT and LINE INPUT: the prompt from the constant
// area, "? " unless flag bit 6 asks for none, the typed line, and a line
// end unless flag bit 7 asks for none.
#include "runtime/console/console_services.hpp"
#include "runtime/console/line_editor.hpp"
#include "runtime/console/screen_output.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/strings/string_stack.hpp"

namespace runtime::console {

namespace {
constexpr std::uint8_t no_question = 0x40;
constexpr std::uint8_t no_line_end = 0x80;
constexpr std::uint8_t item_count_mask = 0x3F;

void prompt_and_read(Runtime& runtime, std::uint16_t prompt, std::uint8_t flags) {
    const std::uint16_t segment = runtime.word(work_area::code_base_seg);
    const auto at = std::uint16_t(runtime.word(work_area::constant_area_offset) + prompt);
    put_text(runtime, {std::uint16_t(at + 1), segment}, runtime.memory().read8(segment, at));
    if ((flags & no_question) == 0) put_question(runtime);
    read_line(runtime);
    if ((flags & no_line_end) == 0) new_line(runtime);
}
}  // namespace

void input_prompt(Runtime& runtime) {
    const std::uint16_t prompt = runtime.inline_word();
    const std::uint8_t flags = runtime.inline_byte();
    // one bit per item follows, which the library does not read
    const unsigned items = (flags & item_count_mask) + 1u;
    for (unsigned k = 0; k < (items + 7) / 8; ++k) runtime.inline_byte();
    prompt_and_read(runtime, prompt, flags);
}

void line_input(Runtime& runtime) {
    const std::uint16_t prompt = runtime.inline_word();
    const std::uint8_t flags = runtime.inline_byte();
    prompt_and_read(runtime, prompt, flags);
    std::vector<std::uint8_t> line(runtime.word(work_area::line_length));
    runtime.memory().read_block(runtime.data_seg(), work_area::line_buffer, line);
    push_new_string(runtime, line);
}

}  // namespace runtime::console
