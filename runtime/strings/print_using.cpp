// The PRINT USING front ends: 54h keeps the format, 55h and 56h hand it to
// the field engines and push the piece of text they produce.
#include "runtime/strings/print_using.hpp"

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/numbers/print_using.hpp"
#include "runtime/numbers/real_stack.hpp"
#include "runtime/strings/string_services.hpp"
#include "runtime/strings/string_space.hpp"
#include "runtime/strings/string_stack.hpp"

namespace runtime {

namespace {
namespace wa = work_area;

// The format held from `using_start` to `using_end`, where it lies, and the
// position reached in it.  The engines read it before anything is written.
struct Format {
    StringText characters;
    std::uint16_t position = 0;
};

Format current_format(Runtime& runtime) {
    const std::uint16_t start = runtime.word(wa::using_start);
    const std::uint16_t end = runtime.word(wa::using_end);
    const std::uint16_t position = runtime.word(wa::using_pos);
    if (end < start || position > end - start) runtime.raise(string_error::damaged);
    return {StringText(runtime, StringDescriptor::temporary(std::uint16_t(end - start), start)), position};
}

// The engine's piece: into line_buffer, the position kept, the text pushed as a new string.
void push_piece(Runtime& runtime, const numbers::UsingPiece& piece) {
    const std::span<const std::uint8_t> text(reinterpret_cast<const std::uint8_t*>(piece.text.data()),
                                             piece.text.size());
    runtime.memory().write_block(runtime.data_seg(), wa::line_buffer, text);
    runtime.set_word(wa::line_length, std::uint16_t(text.size()));
    runtime.set_word(wa::using_pos, std::uint16_t(piece.next_position));
    push_new_string(runtime, text);
}
}  // namespace

void using_set_format(Runtime& runtime) {
    const std::uint16_t previous = runtime.word(wa::using_start);
    const StringDescriptor format = string_entry(runtime);
    std::uint16_t body = format.offset;
    if (format.is_reference()) {
        StringSpace space = string_space(runtime);
        body = allocate_string(runtime, space, format.length());
        space.copy_characters(format.offset, body, format.length());
    }
    pop_string_entry(runtime);
    runtime.set_word(wa::using_pos, 0);
    runtime.set_word(wa::using_start, body);
    runtime.set_word(wa::using_end, std::uint16_t(body + format.length()));
    release_string(runtime, previous);
}

void using_number(Runtime& runtime) {
    const Format format = current_format(runtime);
    const numbers::UsingPiece piece =
        numbers::using_format_number(format.characters.bytes(), format.position, numbers::fac(runtime));
    if (piece.error != 0) runtime.raise(piece.error);
    numbers::real_pop(runtime);
    push_piece(runtime, piece);
}

void using_string(Runtime& runtime) {
    const Format format = current_format(runtime);
    const numbers::UsingPiece piece = numbers::using_format_string(format.characters.bytes(), format.position,
                                                                   StringText(runtime, string_entry(runtime)).bytes());
    if (piece.error != 0) runtime.raise(piece.error);
    pop_release(runtime);
    push_piece(runtime, piece);
}

std::uint16_t discard_using_format(Runtime& runtime) {
    const std::uint16_t error = string_space(runtime).release(runtime.word(wa::using_start));
    runtime.set_word(wa::using_start, 0);
    return error;
}

}  // namespace runtime
