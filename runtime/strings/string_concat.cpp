// Service 0Dh string_concat: a$ + b$ in a new body, filled while both
// operands still stand on the stack; the result takes a$'s place.
#include "runtime/dispatch/runtime.hpp"
#include "runtime/strings/string_services.hpp"
#include "runtime/strings/string_space.hpp"
#include "runtime/strings/string_stack.hpp"

namespace runtime {

void string_concat(Runtime& runtime) {
    const auto [a, b] = string_operands(runtime);
    const std::uint32_t total = std::uint32_t(a.length()) + b.length();
    if (total > string_block::size_mask) runtime.raise(string_error::too_long);

    StringSpace space = string_space(runtime);
    const std::uint16_t body = allocate_string(runtime, space, std::uint16_t(total));
    space.copy_characters(a.offset, body, a.length());
    space.copy_characters(b.offset, std::uint16_t(body + a.length()), b.length());

    replace_operands(runtime, space, 2, StringDescriptor::temporary(std::uint16_t(total), body));
}

}  // namespace runtime
