// Services 15h end_program and 53h release_memory.
#include "runtime/dispatch/lifecycle_services.hpp"
#include "runtime/dispatch/program_lifecycle.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime {

void end_program(Runtime& runtime) {
    shut_down(runtime);
    leave_through_exit_stub(runtime, runtime.data_seg(), work_area::blank_run, runtime.word(work_area::card_mapping));
}

void release_memory(Runtime& runtime) {
    auto& r = runtime.regs();
    const std::uint16_t es = r.es;
    // Both segments are read into the list before the first block is freed, because psp_seg is
    // itself a word of the work area in the data segment. Function 49h takes the block in ES,
    // hence the save and restore.
    for (const std::uint16_t block : {runtime.data_seg(), runtime.word(work_area::psp_seg)}) {
        r.es = block;
        r.ax = 0x4900;
        runtime.machine().call_interrupt(0x21);
    }
    r.es = es;
}

}  // namespace runtime
