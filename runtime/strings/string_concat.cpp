// Service 0Dh string_concat: a$ + b$ in a new body, filled while both
// operands still stand on the stack; the result takes a$'s place.
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/strings/string_services.hpp"
#include "runtime/strings/string_space.hpp"
#include "runtime/strings/string_stack.hpp"

namespace runtime {

void string_concat(Runtime& runtime) {
    const StringDescriptor a = string_entry(runtime, 1);
    const StringDescriptor b = string_entry(runtime, 0);
    const std::uint32_t total = std::uint32_t(a.length()) + b.length();
    if (total > string_block::size_mask) runtime.raise(string_error::too_long);

    const std::uint16_t body = allocate_string(runtime, std::uint16_t(total));
    const std::uint16_t segment = runtime.word(work_area::string_seg);
    runtime.memory().write_block(segment, body, string_bytes(runtime, a));
    runtime.memory().write_block(segment, std::uint16_t(body + a.length()), string_bytes(runtime, b));

    pop_release(runtime);
    release_keep(runtime);
    replace_top_string(runtime, StringDescriptor::temporary(std::uint16_t(total), body));
}

}  // namespace runtime
