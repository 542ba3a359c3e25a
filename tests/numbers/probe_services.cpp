// The probe's requests answered through the library: a fresh machine per
// request, a program that pushes the operands from its variables as compiled
// code does (ARG first, then FAC), calls the service through int 62h and
// reads the outcome from registers, flags and the work area.
#include <optional>

#include "probe_format.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "support/palmtop.hpp"

namespace numbers_test {

namespace {

namespace wa = runtime::work_area;

constexpr std::uint8_t push_double = 0x91;

void set_bytes(basic::Basic& b, std::uint16_t offset, std::uint64_t bits, unsigned words) {
    for (unsigned k = 0; k < words; ++k) b.set_word(std::uint16_t(offset + 2 * k), std::uint16_t(bits >> (16 * k)));
}

std::uint64_t get_bytes(platform::Memory& memory, std::uint16_t segment, std::uint16_t offset, unsigned words) {
    std::uint64_t bits = 0;
    for (unsigned k = 0; k < words; ++k) {
        bits |= std::uint64_t(memory.read16(segment, std::uint16_t(offset + 2 * k))) << (16 * k);
    }
    return bits;
}

ProbeAnswer run(const ProbeRequest& request) {
    test_support::Palmtop palmtop;
    basic::ProgramDefinition definition("PROBE.COM");
    const std::uint16_t fac_var = definition.variable(8), arg_var = definition.variable(8);
    const std::uint16_t result_var = definition.variable(8);
    std::uint16_t data_seg = 0;
    ProbeAnswer answer{request.answer};
    bool returned = false;

    palmtop.programs.add(definition, [&](basic::Basic& b) {
        auto& r = b.regs();
        data_seg = r.ds;
        switch (request.operands) {
            case Operands::fac_arg:
                set_bytes(b, arg_var, request.arg, 4);
                r.si = arg_var;
                b.call(push_double);
                [[fallthrough]];
            case Operands::fac:
                set_bytes(b, fac_var, request.fac, 4);
                r.si = fac_var;
                b.call(push_double);
                break;
            case Operands::single:
                set_bytes(b, fac_var, request.fac, 2);
                r.si = fac_var;
                break;
            case Operands::integer: r.ax = std::uint16_t(request.fac); break;
        }
        if (request.answer == AnswerKind::single) r.si = result_var;
        b.call(request.service);
        returned = true;
        answer.zero_flag = r.zero();
        answer.carry_flag = r.carry();
        if (request.answer == AnswerKind::integer) answer.value = r.ax;
        if (request.answer == AnswerKind::long_integer) answer.value = (std::uint32_t(r.dx) << 16) | r.ax;
        if (request.answer == AnswerKind::single) answer.value = get_bytes(b.memory(), r.ds, result_var, 2);
    });
    palmtop.run("KTRUN");
    // A raised error leaves the program one way or another; its number, FAC
    // and fp_status stay behind in the work area.
    try {
        palmtop.run("PROBE");
    } catch (const platform::MachineFault&) {
    }
    auto& memory = palmtop.machine->memory();
    answer.error = returned ? 0 : memory.read16(data_seg, wa::error_number);
    answer.status = memory.read8(data_seg, wa::fp_status);
    if (request.answer == AnswerKind::real) answer.value = get_bytes(memory, data_seg, wa::fac, 4);
    return answer;
}

}  // namespace

std::string answer_through_services(std::string_view line) {
    const auto request = parse_probe_request(line);
    if (!request) return std::string(bad_request);
    return format_probe_answer(run(*request));
}

}  // namespace numbers_test
