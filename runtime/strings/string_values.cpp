// ASC, CVI and LEN (58h, 5Dh, 67h): a number in AX from the top string,
// which is popped once the length has passed its check (a failed check
// leaves it for the error path).
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/strings/string_arguments.hpp"
#include "runtime/strings/string_services.hpp"
#include "runtime/strings/string_stack.hpp"

namespace runtime {

namespace {
StringDescriptor top_of_length(Runtime& runtime, std::uint16_t at_least) {
    const StringDescriptor x = string_entry(runtime);
    if (x.length() < at_least) runtime.raise(bad_argument);
    return x;
}

std::uint16_t string_segment(Runtime& runtime) { return runtime.word(work_area::string_seg); }
}  // namespace

void asc(Runtime& runtime) {
    const StringDescriptor x = top_of_length(runtime, 1);
    runtime.regs().ax = runtime.memory().read8(string_segment(runtime), x.offset);
    pop_release(runtime);
}

void cvi(Runtime& runtime) {
    const StringDescriptor x = top_of_length(runtime, 2);
    runtime.regs().ax = runtime.memory().read16(string_segment(runtime), x.offset);
    pop_release(runtime);
}

void len(Runtime& runtime) {
    runtime.regs().ax = top_of_length(runtime, 0).length();
    pop_release(runtime);
}

}  // namespace runtime
