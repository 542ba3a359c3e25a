// CVD, CVS and VAL (5Ch, 5Eh, 76h): a real pushed on the real-number stack
// from the top string, which is popped afterwards.
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/numbers/number_text.hpp"
#include "runtime/numbers/real_convert.hpp"
#include "runtime/numbers/real_stack.hpp"
#include "runtime/strings/string_arguments.hpp"
#include "runtime/strings/string_services.hpp"
#include "runtime/strings/string_stack.hpp"

namespace runtime {

namespace {
// The first `bytes` characters of the top string, little-endian; error 5 when it is shorter.
std::uint64_t leading_bytes(Runtime& runtime, std::uint16_t bytes) {
    const StringDescriptor x = string_entry(runtime);
    if (x.length() < bytes) runtime.raise(bad_argument);
    std::uint64_t value = 0;
    for (std::uint16_t k = bytes; k-- > 0;)
        value = value << 8 | runtime.memory().read8(runtime.word(work_area::string_seg), std::uint16_t(x.offset + k));
    return value;
}

void push_real(Runtime& runtime, numbers::Real value) {
    numbers::real_push(runtime);
    numbers::set_fac(runtime, value);
}
}  // namespace

void cvd(Runtime& runtime) {
    push_real(runtime, numbers::Real{leading_bytes(runtime, 8)});
    pop_release(runtime);
}

void cvs(Runtime& runtime) {
    const numbers::Single single{std::uint32_t(leading_bytes(runtime, 4))};
    push_real(runtime, numbers::single_to_real(single));
    pop_release(runtime);
}

void val(Runtime& runtime) {
    // Text that holds no number gives 0; a range status is recorded, not raised.
    const numbers::ParsedReal parsed = numbers::val_number(string_bytes(runtime, string_entry(runtime)));
    if (parsed.status) runtime.set_byte(work_area::fp_status, std::uint8_t(*parsed.status));
    push_real(runtime, parsed.value);
    pop_release(runtime);
}

}  // namespace runtime
