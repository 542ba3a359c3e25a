// The statements LSET, RSET and MID$ (25h, 47h, 26h, 27h): x$ written into
// the variable's existing body, which keeps its length and place; then x$
// is popped and released.
#include <algorithm>
#include <vector>

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/strings/string_arguments.hpp"
#include "runtime/strings/string_services.hpp"
#include "runtime/strings/string_space.hpp"
#include "runtime/strings/string_stack.hpp"

namespace runtime {

namespace {
// The variable's characters and x$'s, read before anything is written (x$
// may be the variable itself).  A body outside the string space's blocks
// is damaged bookkeeping: nothing is written there.
struct Operands {
    StringDescriptor variable;
    std::vector<std::uint8_t> value;
};

Operands operands(Runtime& runtime) {
    Operands o{read_descriptor(runtime, runtime.regs().si), string_bytes(runtime, string_entry(runtime))};
    if (!string_space(runtime).holds(o.variable.offset, o.variable.length())) runtime.raise(string_error::damaged);
    return o;
}

void write_into(Runtime& runtime, const StringDescriptor& variable, std::uint16_t position,
                std::span<const std::uint8_t> characters) {
    runtime.memory().write_block(runtime.word(work_area::string_seg), std::uint16_t(variable.offset + position),
                                 characters);
}

std::vector<std::uint8_t> blanks(std::size_t count) { return std::vector<std::uint8_t>(count, 0x20); }

// MID$(v$, p[, n]) = x$: at most `limit` characters from position p.
void overwrite_from(Runtime& runtime, std::int16_t p, std::int16_t limit) {
    const Operands o = operands(runtime);
    const int room = int(o.variable.length()) - (p - 1);
    const std::size_t count = std::size_t(std::max(0, std::min({int(o.value.size()), room, int(limit)})));
    write_into(runtime, o.variable, std::uint16_t(p - 1), std::span(o.value).first(count));
    pop_release(runtime);
}
}  // namespace

void lset(Runtime& runtime) {
    const Operands o = operands(runtime);
    const std::size_t k = std::min<std::size_t>(o.value.size(), o.variable.length());
    write_into(runtime, o.variable, 0, std::span(o.value).first(k));
    write_into(runtime, o.variable, std::uint16_t(k), blanks(o.variable.length() - k));
    pop_release(runtime);
}

void rset(Runtime& runtime) {
    const Operands o = operands(runtime);
    const std::size_t k = std::min<std::size_t>(o.value.size(), o.variable.length());
    const std::uint16_t pad = std::uint16_t(o.variable.length() - k);
    write_into(runtime, o.variable, 0, blanks(pad));
    write_into(runtime, o.variable, pad, std::span(o.value).first(k));
    pop_release(runtime);
}

void mid_assign(Runtime& runtime) {
    const std::int16_t p = checked_position(runtime, runtime.regs().ax);
    overwrite_from(runtime, p, 0x7FFF);
}

void mid_assign_len(Runtime& runtime) {
    const std::int16_t n = checked_count(runtime, runtime.regs().ax);
    const std::int16_t p = checked_position(runtime, runtime.regs().bx);
    overwrite_from(runtime, p, n);
}

}  // namespace runtime
