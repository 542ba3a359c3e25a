// PEEK (6Ch), POKE (34h), INP (62h) and OUT (2Eh).  The address or port is
// FAC as a word (-32768..65535, error 6 beyond); the value to store must be
// a byte, checked before the address is looked at.
#include "platform/io_bus.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/word_argument.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/system/system_services.hpp"

namespace runtime::system {

namespace {
constexpr std::uint16_t not_a_byte = 6;

std::uint8_t byte_argument(Runtime& runtime) {
    const std::uint16_t value = runtime.regs().ax;
    if (value > 0xFF) runtime.raise(not_a_byte);
    return std::uint8_t(value);
}
}  // namespace

void peek(Runtime& runtime) {
    const std::uint16_t address = pop_word_argument(runtime);
    runtime.regs().ax = runtime.memory().read8(runtime.word(work_area::def_seg), address);
}

void poke(Runtime& runtime) {
    const std::uint8_t value = byte_argument(runtime);
    const std::uint16_t address = pop_word_argument(runtime);
    runtime.memory().write8(runtime.word(work_area::def_seg), address, value);
}

void inp(Runtime& runtime) {
    const std::uint16_t port = pop_word_argument(runtime);
    runtime.regs().ax = runtime.machine().io().read(port);
}

void out_port(Runtime& runtime) {
    const std::uint8_t value = byte_argument(runtime);
    const std::uint16_t port = pop_word_argument(runtime);
    runtime.machine().io().write(port, value);
}

}  // namespace runtime::system
