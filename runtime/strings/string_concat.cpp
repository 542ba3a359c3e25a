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

    const std::uint16_t body = allocate_string(runtime, std::uint16_t(total));
    copy_characters(runtime, a.offset, body, a.length());
    copy_characters(runtime, b.offset, std::uint16_t(body + a.length()), b.length());

    replace_operands(runtime, 2, StringDescriptor::temporary(std::uint16_t(total), body));
}

}  // namespace runtime
