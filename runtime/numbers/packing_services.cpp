// Services 83h mkd_string, 84h mki_string and 85h mks_string: the bytes of a
// value in memory order, built as a counted string in scratch and pushed on
// the string stack.
#include "runtime/dispatch/runtime.hpp"
#include "runtime/numbers/numeric_services.hpp"
#include "runtime/numbers/other_number_services.hpp"
#include "runtime/numbers/real_stack.hpp"
#include "runtime/numbers/scratch_text.hpp"

namespace runtime::numbers {

namespace {

void push_packed(Runtime& runtime, const std::string& bytes) {
    write_scratch(runtime, std::string(1, char(bytes.size())) + bytes);
    push_text(runtime, bytes);
}

}  // namespace

void mkd_string(Runtime& runtime) {
    const TextResult packed = numbers::mkd_string(fac(runtime));
    real_pop(runtime);
    push_packed(runtime, packed.text);
}

void mki_string(Runtime& runtime) { push_packed(runtime, numbers::mki_string(runtime.regs().ax).text); }

// A value too large for a single stays on the stack when error 6 is raised.
void mks_string(Runtime& runtime) {
    const TextResult packed = numbers::mks_string(fac(runtime));
    if (packed.error != 0) runtime.raise(packed.error);
    real_pop(runtime);
    push_packed(runtime, packed.text);
}

}  // namespace runtime::numbers
