// The register interface: 01h call_interrupt (CALL INTERRUPT n through the
// register block), 42h set_register (REG n, value) and 6Fh reg_value
// (REG(n)).  The register block is work area 002Eh: FLAGS, AX, BX, CX, DX,
// SI, DI, BP, DS, ES; REG n is its word n.
#include "runtime/dispatch/control_services.hpp"
#include "runtime/dispatch/library_layout.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/word_argument.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime {

namespace {
namespace wa = work_area;

constexpr std::uint16_t bad_argument = 5;

enum Reg : std::uint16_t { flags, ax, bx, cx, dx, si, di, bp, ds, es };

// The block lies in the data segment, which is the stack's also while DS is
// the interrupt routine's.
std::uint16_t block_word(Runtime& runtime, std::uint16_t n) {
    return runtime.memory().read16(runtime.regs().ss, std::uint16_t(wa::register_block + 2 * n));
}
void set_block_word(Runtime& runtime, std::uint16_t n, std::uint16_t value) {
    runtime.memory().write16(runtime.regs().ss, std::uint16_t(wa::register_block + 2 * n), value);
}
}  // namespace

void call_interrupt(Runtime& runtime) {
    auto& r = runtime.regs();
    auto& machine = runtime.machine();

    // 1.
    if (r.ah() != 0) runtime.raise(bad_argument);
    const std::uint8_t number = r.al();

    // 2. The interrupt routine returns into the library, where the machine stops.
    const std::uint16_t caller_bx = r.bx;
    machine.push16(std::uint16_t(r.flags & ~platform::flag::interrupt));
    machine.push16(runtime.library_seg());
    machine.push16(library_layout::call_interrupt_return);

    // 3. The caller's CX, SI, DI and BP wait in the block meanwhile.
    const std::uint16_t parked[] = {r.cx, r.si, r.di, r.bp};
    r.ax = block_word(runtime, ax);
    r.bx = block_word(runtime, bx);
    r.cx = block_word(runtime, cx);
    r.dx = block_word(runtime, dx);
    r.si = block_word(runtime, si);
    r.di = block_word(runtime, di);
    r.bp = block_word(runtime, bp);
    r.es = block_word(runtime, es);
    const std::uint16_t routine_ds = block_word(runtime, ds);
    set_block_word(runtime, cx, parked[0]);
    set_block_word(runtime, si, parked[1]);
    set_block_word(runtime, di, parked[2]);
    set_block_word(runtime, bp, parked[3]);
    r.ds = routine_ds;

    // 4.
    const platform::FarPtr routine = machine.vector(number);
    r.cs = routine.segment;
    r.ip = routine.offset;
    machine.run();

    const std::uint16_t results[] = {r.flags, r.ax, r.bx, r.cx, r.dx, r.si, r.di, r.bp, r.ds, r.es};
    r.cx = block_word(runtime, cx);
    r.si = block_word(runtime, si);
    r.di = block_word(runtime, di);
    r.bp = block_word(runtime, bp);
    for (std::uint16_t n = 0; n < wa::register_block_words; ++n) set_block_word(runtime, n, results[n]);
    r.ds = r.ss;
    r.bx = caller_bx;
}

void set_register(Runtime& runtime) {
    const std::uint16_t n = runtime.regs().ax;
    if (n < ax || n > es) runtime.raise(bad_argument);
    set_block_word(runtime, n, pop_word_argument(runtime));
}

void reg_value(Runtime& runtime) {
    auto& r = runtime.regs();
    if (r.ax > es) runtime.raise(bad_argument);
    r.ax = block_word(runtime, r.ax);
}

}  // namespace runtime
