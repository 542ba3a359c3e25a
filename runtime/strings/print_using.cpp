// The PRINT USING front ends: 54h keeps the format, 55h and 56h hand it to
// the field engines and push the piece of text they produce.
#include "runtime/strings/print_using.hpp"

#include <vector>

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/strings/string_services.hpp"
#include "runtime/strings/string_space.hpp"
#include "runtime/strings/string_stack.hpp"

namespace runtime {

namespace {
namespace wa = work_area;
}  // namespace

void using_set_format(Runtime& runtime) {
    const std::uint16_t previous = runtime.word(wa::using_start);
    const StringDescriptor format = string_entry(runtime);
    std::uint16_t body = format.offset;
    if (format.is_reference()) {
        body = allocate_string(runtime, format.length());
        runtime.memory().write_block(runtime.word(wa::string_seg), body, string_bytes(runtime, format));
    }
    pop_string_entry(runtime);
    runtime.set_word(wa::using_pos, 0);
    runtime.set_word(wa::using_start, body);
    runtime.set_word(wa::using_end, std::uint16_t(body + format.length()));
    release_string(runtime, previous);
}

std::uint16_t discard_using_format(Runtime& runtime) {
    const std::uint16_t error = string_space(runtime).release(runtime.word(wa::using_start));
    runtime.set_word(wa::using_start, 0);
    return error;
}

}  // namespace runtime
