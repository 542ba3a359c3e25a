// Services 70h rnd and 3Fh randomize_seed on the generator's state in the
// work area: the seed at 00A0h and the last value at 00A4h, 32 bits each.
// Program start leaves both all ones; nothing else but these two services
// changes them.
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/numbers/numeric_services.hpp"
#include "runtime/numbers/other_number_services.hpp"
#include "runtime/numbers/real_stack.hpp"
#include "runtime/numbers/status_exit.hpp"

namespace runtime::numbers {

namespace {

namespace wa = work_area;

constexpr std::uint16_t last_value = wa::random_seed + 4;

std::uint32_t read_long(const Runtime& runtime, std::uint16_t offset) {
    return std::uint32_t(runtime.word(offset)) | (std::uint32_t(runtime.word(std::uint16_t(offset + 2))) << 16);
}

void write_long(Runtime& runtime, std::uint16_t offset, std::uint32_t value) {
    runtime.set_word(offset, std::uint16_t(value));
    runtime.set_word(std::uint16_t(offset + 2), std::uint16_t(value >> 16));
}

RandomState read_state(const Runtime& runtime) {
    return {read_long(runtime, wa::random_seed), read_long(runtime, last_value)};
}

void write_state(Runtime& runtime, RandomState state) {
    write_long(runtime, wa::random_seed, state.seed);
    write_long(runtime, last_value, state.last_value);
}

}  // namespace

// The scaling to [0, 1) is a multiplication, which writes fp_status (always
// 0: the product is exact).
void rnd(Runtime& runtime) {
    const RandomDraw draw = rnd_next(read_state(runtime));
    write_state(runtime, draw.state);
    real_push(runtime);
    set_fac(runtime, draw.value.value);
    store_status(runtime, draw.value.status);
}

// A value too large for a single stays on the stack when error 6 is raised.
void randomize_seed(Runtime& runtime) {
    const RandomizeResult result = numbers::randomize_seed(read_state(runtime), fac(runtime));
    if (result.error != 0) runtime.raise(result.error);
    write_state(runtime, result.state);
    real_pop(runtime);
}

}  // namespace runtime::numbers
