// The probe's requests answered by the pure number routines, with the
// operand roles and status exits the services give them.
#include "probe_format.hpp"
#include "runtime/numbers/real_arith.hpp"
#include "runtime/numbers/real_convert.hpp"
#include "runtime/numbers/real_functions.hpp"
#include "runtime/numbers/status_error.hpp"

namespace numbers_test {

namespace {

using namespace runtime::numbers;

// The rule decides which error number a status becomes. The value is passed on even when there is
// an error, since a real reply prints both.
ProbeAnswer real_answer(RealResult result, StatusErrorRule rule = StatusErrorRule::general) {
    return {AnswerKind::real, result.value.bits, std::uint8_t(result.status), false, false,
            status_error(result.status, rule)};
}

// The status field stays 0 here, and an overflow is reported as error 6, which makes the formatter
// print a dash in place of the value.
ProbeAnswer conversion_answer(AnswerKind kind, std::uint64_t value, bool overflow) {
    return {kind, value, 0, false, false, std::uint16_t(overflow ? 6 : 0)};
}

ProbeAnswer evaluate(const ProbeRequest& request) {
    const Real fac{request.fac}, arg{request.arg};
    switch (request.service) {
        case 0x97: return real_answer(real_add(fac, arg));
        case 0x98: return real_answer(real_sub(fac, arg));
        case 0x99: return real_answer(real_sub_reversed(fac, arg));
        case 0x9A: return real_answer(real_mul(fac, arg));
        // Both divisions pass FAC first; the choice of routine alone decides which operand divides
        // the other.
        case 0x9B: return real_answer(real_div_swapped(fac, arg), StatusErrorRule::division);
        case 0x9C: return real_answer(real_div(fac, arg), StatusErrorRule::division);
        // ARG is the base and FAC the exponent, so the operands change places: FAC = 20 with ARG =
        // 3 gives 3 to the 20th, 3486784401.
        case 0x9F: return real_answer(real_power(arg, fac), StatusErrorRule::power);
        case 0x9E: {
            const CompareFlags flags = real_compare(fac, arg);
            return {AnswerKind::flags, 0, 0, flags.zero, flags.carry, 0};
        }
        case 0x73: return real_answer(real_sin(fac));
        case 0x5A: return real_answer(real_cos(fac));
        case 0x75: return real_answer(real_tan(fac));
        case 0x59: return real_answer(real_atn(fac));
        case 0x60: return real_answer(real_exp(fac));
        case 0x6A: return real_answer(real_log(fac));
        case 0x74: return real_answer(real_sqr(fac));
        case 0x9D: return real_answer({real_neg(fac), Status::normal});
        case 0x57: return real_answer({real_abs(fac), Status::normal});
        case 0x92: {
            const IntConversion n = real_to_int(fac);
            // Going through the unsigned 16-bit type keeps a negative result from filling the
            // upper bits of the 64-bit value: -1 is stored as 0xFFFF.
            return conversion_answer(AnswerKind::integer, std::uint16_t(n.value), n.overflow);
        }
        case 0x93: {
            const LongConversion n = real_to_long(fac);
            return conversion_answer(AnswerKind::long_integer, std::uint32_t(n.value), n.overflow);
        }
        case 0x94: {
            const SingleConversion s = real_to_single(fac);
            return conversion_answer(AnswerKind::single, s.value.bits, s.overflow);
        }
        // The operand is the single's own bit pattern, so it is taken from the request and not
        // from the Real built above.
        case 0x90: return real_answer({single_to_real(Single{std::uint32_t(request.fac)}), Status::normal});
        case 0x8E: return real_answer({int_to_real(std::int16_t(request.fac)), Status::normal});
    }
    // Reached only by a service code without a case. Each code in the request table has one; a row
    // added there needs its case here too, or it is answered as a zero real without an error.
    return {};
}

}  // namespace

std::string answer_with_pure_routines(std::string_view line) {
    const auto request = parse_probe_request(line);
    if (!request) return std::string(bad_request);
    return format_probe_answer(evaluate(*request));
}

}  // namespace numbers_test
