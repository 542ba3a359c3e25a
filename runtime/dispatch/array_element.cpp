// Service 02h array_element: the address of an array element from the
// subscripts compiled code pushed, last dimension first.  The service leaves
// by a far jump: the frame and the subscripts are gone, FLAGS are not the
// caller's.
//
// Array descriptor: +0 offset of element 0, +2 type code, +3 dimensions d,
// +4 element count, +6 element size, +8 upper bound of dimension 1, then for
// each dimension k = 2..d at +0Ah + 4(k-2) its multiplier and upper bound.
#include "runtime/dispatch/control_services.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime {

namespace {
namespace wa = work_area;

namespace descriptor {
constexpr std::uint16_t element_0 = 0x00;
constexpr std::uint16_t dimensions = 0x03;
constexpr std::uint16_t element_size = 0x06;
constexpr std::uint16_t upper_bound_1 = 0x08;
constexpr std::uint16_t further_dimensions = 0x0A;  // multiplier, upper bound: 4 bytes per dimension
}  // namespace descriptor

constexpr std::uint16_t subscript_out_of_range = 9;
// AX, BX, CX and DI wait here while the address is computed.
constexpr std::uint16_t saved_registers = wa::scratch;
}  // namespace

void array_element(Runtime& runtime) {
    auto& machine = runtime.machine();
    auto& r = runtime.regs();

    // 1.
    const std::uint16_t return_ip = machine.pop16();
    const std::uint16_t return_cs = machine.pop16();
    machine.pop16();
    const std::uint16_t kept[] = {r.ax, r.bx, r.cx, r.di};
    runtime.memory().write_words(runtime.data_seg(), saved_registers, kept[0], kept[1], kept[2], kept[3]);

    const std::uint16_t array = r.si;
    const auto field = [&](std::uint16_t offset) { return runtime.word(std::uint16_t(array + offset)); };
    // The descriptor's fixed part up to the first upper bound, in one read.
    const auto head = runtime.memory().read_words<descriptor::upper_bound_1 / 2 + 1>(runtime.data_seg(), array);
    const auto head_word = [&](std::uint16_t offset) { return head[offset / 2]; };
    // 6. The frame comes back for the raise routine; unread subscripts stay.
    const auto fail = [&] {
        machine.push16(r.flags);
        machine.push16(return_cs);
        machine.push16(return_ip);
        runtime.raise(subscript_out_of_range);
    };

    // 2.
    const std::uint16_t first = machine.pop16();
    if (std::int16_t(first) > std::int16_t(head_word(descriptor::upper_bound_1))) fail();
    std::uint16_t index = first;

    // 3.
    const unsigned dimensions = std::uint8_t(head_word(descriptor::dimensions) >> 8 * (descriptor::dimensions % 2));
    for (unsigned k = 2; k <= dimensions; ++k) {
        const std::uint16_t at = std::uint16_t(descriptor::further_dimensions + 4 * (k - 2));
        const std::uint16_t subscript = machine.pop16();
        if (std::int16_t(subscript) > std::int16_t(field(std::uint16_t(at + 2)))) fail();
        const std::uint32_t step = std::uint32_t(subscript) * field(at);
        if (step > 0xFFFF) fail();
        index = std::uint16_t(index + step);
    }

    // 4.
    const std::uint32_t offset = std::uint32_t(index) * head_word(descriptor::element_size);
    if (offset > 0xFFFF) fail();
    r.si = std::uint16_t(head_word(descriptor::element_0) + offset);

    // 5. Nothing has written since they were saved: they come back as they went.
    r.ax = kept[0];
    r.bx = kept[1];
    r.cx = kept[2];
    r.di = kept[3];
    runtime.continue_at({return_ip, return_cs});
}

}  // namespace runtime
