#include "runtime/dispatch/raise_routine.hpp"

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/strings/print_using.hpp"
#include "runtime/strings/string_stack.hpp"

namespace runtime {

namespace {
namespace wa = work_area;

// Errors from this number on can never be trapped.
constexpr std::uint16_t first_untrappable_error = 256;
constexpr std::uint16_t no_handler = 0, trapping_off = 0xFFFF;
constexpr std::uint16_t handler_active = 0xFFFF;
}  // namespace

void raise_routine(Runtime& runtime) {
    if (runtime.nested_entry()) throw NestedRaise{};
    auto& r = runtime.regs();
    auto& machine = runtime.machine();

    // 1. The data segment is the stack's, whatever the failing code left in DS.
    r.ds = r.ss;

    // 2. ERR and ERL.
    runtime.set_word(wa::error_line, runtime.word(wa::line_number));
    runtime.set_word(wa::error_number, runtime.word(wa::err_code));
    runtime.set_word(wa::err_code, 0);

    // 3.
    if (runtime.word(wa::error_number) >= first_untrappable_error) fatal_report(runtime);

    // 4. The frame goes; its code segment is where the handler lies.
    machine.pop16();
    runtime.set_word(wa::on_error_cs, machine.pop16());
    machine.pop16();

    // 5. Words the failing statement pushed go as well.
    if (const std::uint16_t saved = runtime.word(wa::saved_sp); saved != 0) r.sp = saved;
    runtime.set_word(wa::saved_sp, 0);

    // 6.
    const std::uint16_t handler = runtime.word(wa::on_error_ip);
    if (runtime.word(wa::in_error_handler) != 0 || handler == no_handler || handler == trapping_off)
        fatal_report(runtime);

    // 7. The handler runs without the strings of the failed statement; a
    // release that fails here has nobody left to report to.
    runtime.set_word(wa::in_error_handler, handler_active);
    discard_using_format(runtime);
    release_all_temporaries(runtime);

    // 8.
    runtime.set_word(wa::err_code, 0);
    runtime.continue_at({handler, runtime.word(wa::on_error_cs)});
    throw ControlTransfer{};
}

}  // namespace runtime
