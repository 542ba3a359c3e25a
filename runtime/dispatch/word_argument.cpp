/*
 * Narrows the real on top of the value stack to a word that may be meant as signed or unsigned.
 */
#include "runtime/dispatch/word_argument.hpp"

#include "runtime/dispatch/runtime.hpp"
#include "runtime/numbers/real_convert.hpp"
#include "runtime/numbers/real_stack.hpp"

namespace runtime {

std::uint16_t pop_word_argument(Runtime& runtime) {
    const numbers::LongConversion value = numbers::real_to_long(numbers::fac(runtime));
    numbers::real_pop(runtime);
    if (value.overflow || value.value < -32768 || value.value > 65535) runtime.raise(6);
    // Both -1 and 65535 come out as FFFFh.
    return std::uint16_t(value.value);
}

}  // namespace runtime
