// Service 8Bh string_fill_str, STRING$(n, x$): n copies of x$'s first
// character in the operand's place.
#include <vector>

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/strings/string_arguments.hpp"
#include "runtime/strings/string_services.hpp"
#include "runtime/strings/string_space.hpp"
#include "runtime/strings/string_stack.hpp"

namespace runtime {

void string_fill_str(Runtime& runtime) {
    const std::int16_t n = checked_count(runtime, runtime.regs().ax);
    const StringDescriptor x = string_entry(runtime);
    if (x.length() == 0) runtime.raise(bad_argument);
    release_keep(runtime);
    // Released characters stay readable until the next allocation.
    const std::uint16_t segment = runtime.word(work_area::string_seg);
    const std::uint8_t c = runtime.memory().read8(segment, x.offset);
    const std::uint16_t body = allocate_string(runtime, std::uint16_t(n));
    replace_top_string(runtime, StringDescriptor::temporary(std::uint16_t(n), body));
    runtime.memory().write_block(segment, body, std::vector<std::uint8_t>(std::size_t(n), c));
}

}  // namespace runtime
