// Services 16h raise_error, 2Ah on_error_goto, 44h resume and 52h
// check_no_resume: the program's side of error trapping.
#include "runtime/dispatch/error_services.hpp"

#include "runtime/dispatch/raise_routine.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime {

namespace {
namespace wa = work_area;

constexpr std::uint16_t trapping_off = 0xFFFF;
constexpr std::uint16_t handler_active = 0xFFFF;
constexpr std::uint16_t resume_without_error = 20;
constexpr std::uint16_t end_inside_handler = 19;
}  // namespace

void raise_error(Runtime& runtime) { runtime.raise(runtime.regs().ax); }

void on_error_goto(Runtime& runtime) {
    const std::uint16_t handler = runtime.inline_word();
    runtime.set_word(wa::on_error_ip, handler);
    // ON ERROR GOTO 0 inside a handler gives up on the error being handled.
    if (handler == trapping_off && runtime.word(wa::in_error_handler) != 0) fatal_report(runtime);
}

void resume(Runtime& runtime) {
    if (runtime.word(wa::in_error_handler) != 0) {
        runtime.set_word(wa::in_error_handler, 0);
        runtime.set_word(wa::error_number, 0);
        return;
    }
    // With the handler marked active the error cannot be trapped.
    runtime.set_word(wa::in_error_handler, handler_active);
    runtime.raise(resume_without_error);
}

void check_no_resume(Runtime& runtime) {
    if (runtime.word(wa::in_error_handler) != 0) runtime.raise(end_inside_handler);
}

}  // namespace runtime
