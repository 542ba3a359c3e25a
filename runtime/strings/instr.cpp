// INSTR (64h, and 65h from a start n): the position of b$ (top) in a$
// (below), from 1, or 0.
#include <algorithm>

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/strings/string_arguments.hpp"
#include "runtime/strings/string_services.hpp"
#include "runtime/strings/string_stack.hpp"

namespace runtime {

namespace {
std::uint16_t position_of(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b, std::int16_t n) {
    const int start = n - 1;
    if (a.empty() || int(a.size()) <= start) return 0;
    if (b.empty()) return std::uint16_t(n);
    if (b.size() > a.size()) return 0;
    const int last = int(a.size() - b.size());
    for (int at = start; at <= last; ++at) {
        if (a[at] == b[0] && std::equal(b.begin() + 1, b.end(), a.begin() + at + 1)) return std::uint16_t(at + 1);
    }
    return 0;
}

void find(Runtime& runtime, std::int16_t n) {
    const auto [a, b] = string_operands(runtime);
    // searched where the bodies lie, before the pops release them
    const std::uint16_t position = position_of(StringText(runtime, a).bytes(), StringText(runtime, b).bytes(), n);
    pop_release_operands(runtime);
    runtime.set_word(work_area::instr_base, a.offset);
    runtime.regs().ax = position;
}
}  // namespace

void instr(Runtime& runtime) { find(runtime, 1); }

void instr_from(Runtime& runtime) { find(runtime, checked_position(runtime, runtime.regs().ax)); }

}  // namespace runtime
