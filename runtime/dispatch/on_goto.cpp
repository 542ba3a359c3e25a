// Services 2Bh on_gosub and 2Ch on_goto: a jump through the inline table
// behind the service byte (word N, then N code offsets in the caller's code
// segment).  The selector in AX, less 1 and taken unsigned, picks an entry;
// anything else continues behind the table.
#include <optional>

#include "runtime/dispatch/control_services.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime {

namespace {
constexpr std::uint16_t stack_too_deep = 201;

struct Choice {
    platform::FarPtr behind_table;
    std::optional<std::uint16_t> target;
};

Choice choose(Runtime& runtime) {
    const platform::FarPtr table = runtime.frame_return();
    auto& memory = runtime.memory();
    const std::uint16_t count = memory.read16(table.segment, table.offset);
    const std::uint16_t entry = std::uint16_t(runtime.regs().ax - 1);
    Choice choice;
    choice.behind_table = {std::uint16_t(table.offset + 2 + 2 * count), table.segment};
    if (entry < count) choice.target = memory.read16(table.segment, std::uint16_t(table.offset + 2 + 2 * entry));
    return choice;
}

void drop_frame(Runtime& runtime) {
    for (int k = 0; k < 3; ++k) runtime.machine().pop16();
}
}  // namespace

void on_goto(Runtime& runtime) {
    const Choice choice = choose(runtime);
    if (!choice.target) {
        // the normal return, behind the table
        runtime.memory().write16(runtime.regs().ss, runtime.regs().sp, choice.behind_table.offset);
        return;
    }
    drop_frame(runtime);
    runtime.continue_at({*choice.target, choice.behind_table.segment});
}

void on_gosub(Runtime& runtime) {
    // The frame is still on the stack here, as the test counts it.
    if (runtime.regs().sp < runtime.word(work_area::stack_limit)) runtime.raise(stack_too_deep);
    const Choice choice = choose(runtime);
    drop_frame(runtime);
    if (!choice.target) return runtime.continue_at(choice.behind_table);
    // The subroutine's near return comes back behind the table.
    runtime.machine().push16(choice.behind_table.offset);
    runtime.continue_at({*choice.target, choice.behind_table.segment});
}

}  // namespace runtime
