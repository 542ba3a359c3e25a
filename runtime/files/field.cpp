// FIELD (18h, then one 19h per item): string variables made views of the
// channel's record buffer.
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/files/channel.hpp"
#include "runtime/files/file_services.hpp"
#include "runtime/strings/string_space.hpp"
#include "runtime/strings/string_stack.hpp"

namespace runtime::files {

namespace wa = work_area;

// Keeps the channel's number and its buffer's length and address in the work area, where each
// following field_item finds them without looking the channel up again.
void field_start(Runtime& runtime) {
    const Channel channel = find_channel_or_fail(runtime, runtime.word(wa::current_channel));
    runtime.set_word(wa::field_channel, channel.number());
    runtime.set_word(wa::field_length, channel.buffer_length());
    runtime.set_word(wa::field_buffer, channel.buffer().offset);
    runtime.set_word(wa::field_offset, 0);
}

// Items lie back to back: widths 20 and 10 give the first variable the length word 0x8014 at the
// buffer's start and the second 0x800A at offset 20.
void field_item(Runtime& runtime) {
    const auto& r = runtime.regs();
    const std::uint16_t width = r.ax;
    const std::uint16_t variable = r.si;
    const std::uint32_t end = std::uint32_t(runtime.word(wa::field_offset)) + width;
    if (end > runtime.word(wa::field_length)) runtime.raise(file_error::field_overflow);
    // Read before the descriptor is overwritten, because the old string's offset is needed for the
    // release below.
    const StringDescriptor old = read_descriptor(runtime, variable);
    write_descriptor(runtime, variable,
                     {std::uint16_t(width | 0x8000),
                      std::uint16_t(runtime.word(wa::field_buffer) + runtime.word(wa::field_offset))});
    runtime.set_word(wa::field_offset, std::uint16_t(end));
    // A reference, such as an earlier FIELD view, does not own its bytes and must not be released.
    if (!old.is_reference() && old.offset != 0) release_string(runtime, old.offset);
}

}  // namespace runtime::files
