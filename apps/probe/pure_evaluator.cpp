/*
 * Turns each probe request into a direct call of one number routine and wraps what comes back as
 * an answer, paired with an error number where 0 stands for no error. The switch in evaluate picks
 * the routine and the operand order, and the helpers above it build the answer for results with a
 * status, without one, and for texts. The random state is the one thing the class keeps between
 * requests, so what rnd answers depends on the rnd and randomize requests that came before it on
 * the same evaluator.
 */
#include "apps/probe/pure_evaluator.hpp"

#include <span>

#include "runtime/numbers/number_text.hpp"
#include "runtime/numbers/print_using.hpp"
#include "runtime/numbers/real_arith.hpp"
#include "runtime/numbers/real_convert.hpp"
#include "runtime/numbers/real_functions.hpp"
#include "runtime/numbers/status_error.hpp"

namespace apps::probe {

namespace {

using namespace runtime::numbers;

std::span<const std::uint8_t> bytes_of(const std::string& text) {
    // The span borrows the string's bytes, so it must not outlive the string; here each one is
    // used up within the call it is passed to.
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The status travels in the answer as well as being turned into an error number. The rule says how
// that status maps to an error, and division and power pass their own rule instead of the general
// one.
Answer real_answer(RealResult result, StatusErrorRule rule = StatusErrorRule::general) {
    return {RealAnswer{result.value, result.status}, status_error(result.status, rule)};
}

// A service that writes no status: fp_status stays 0 from the fresh run state.
Answer unchanged_status_answer(Real value, std::uint8_t error = 0) {
    return {RealAnswer{value, Status::normal}, error};
}

Answer text_answer(TextResult result) {
    // On an error the text is dropped, so an answer with an error number carries an empty text.
    if (result.error != 0) return {TextAnswer{}, result.error};
    return {TextAnswer{std::move(result.text)}, 0};
}

Answer text_answer(UsingPiece piece) {
    if (piece.error != 0) return {TextAnswer{}, piece.error};
    return {TextAnswer{std::move(piece.text)}, 0};
}

}  // namespace

// The operand accessors check the kind but not the index: std::get throws on a wrong kind, while a
// missing operand would be read out of range. A request must therefore have the operands that
// parse_request's table lists for its operation.
Answer PureEvaluator::evaluate(const Request& r) {
    switch (r.operation) {
        case Operation::fp_add: return real_answer(real_add(r.real(0), r.real(1)));
        case Operation::fp_sub: return real_answer(real_sub(r.real(0), r.real(1)));
        case Operation::fp_sub_rev: return real_answer(real_sub_reversed(r.real(0), r.real(1)));
        case Operation::fp_mul: return real_answer(real_mul(r.real(0), r.real(1)));
        // The plain request takes the swapped routine and the reversed request takes real_div,
        // which is the opposite of how the two subtractions are paired, so do not align these by
        // name.
        case Operation::fp_div: return real_answer(real_div_swapped(r.real(0), r.real(1)), StatusErrorRule::division);
        case Operation::fp_div_rev: return real_answer(real_div(r.real(0), r.real(1)), StatusErrorRule::division);
        // The operands go over in the opposite order: the second one on the request line is the
        // routine's first argument.
        case Operation::fp_power: return real_answer(real_power(r.real(1), r.real(0)), StatusErrorRule::power);
        case Operation::fp_compare: {
            const CompareFlags flags = real_compare(r.real(0), r.real(1));
            return {FlagsAnswer{flags.zero, flags.carry}, 0};
        }
        case Operation::fp_sin: return real_answer(real_sin(r.real(0)));
        case Operation::fp_cos: return real_answer(real_cos(r.real(0)));
        case Operation::fp_tan: return real_answer(real_tan(r.real(0)));
        case Operation::fp_atn: return real_answer(real_atn(r.real(0)));
        case Operation::fp_exp: return real_answer(real_exp(r.real(0)));
        case Operation::fp_log: return real_answer(real_log(r.real(0)));
        case Operation::fp_sqr: return real_answer(real_sqr(r.real(0)));
        case Operation::fp_int: {
            // real_int reports an error number directly instead of a status, so the number goes
            // into the answer as it is and the status stays normal.
            const RealOrError result = real_int(r.real(0));
            return unchanged_status_answer(result.value, result.error);
        }
        case Operation::fp_neg: return unchanged_status_answer(real_neg(r.real(0)));
        case Operation::fp_abs: return unchanged_status_answer(real_abs(r.real(0)));
        case Operation::fp_sgn: return {IntegerAnswer{real_sgn(r.real(0))}, 0};
        case Operation::pop_int: {
            const IntConversion n = real_to_int(r.real(0));
            // An overflow is answered with error 6 and a default value, so the value means
            // something only when the error is 0. pop_long and store_single follow the same
            // pattern.
            if (n.overflow) return {IntegerAnswer{}, 6};
            return {IntegerAnswer{n.value}, 0};
        }
        case Operation::pop_long: {
            const LongConversion n = real_to_long(r.real(0));
            if (n.overflow) return {LongAnswer{}, 6};
            return {LongAnswer{n.value}, 0};
        }
        case Operation::store_single: {
            const SingleConversion s = real_to_single(r.real(0));
            if (s.overflow) return {SingleAnswer{}, 6};
            return {SingleAnswer{s.value}, 0};
        }
        case Operation::push_single: return unchanged_status_answer(single_to_real(r.single(0)));
        // The register is held unsigned and the cast gives it back its sign: 65535 becomes -1 and
        // 32768 becomes -32768.
        case Operation::push_int: return unchanged_status_answer(int_to_real(std::int16_t(r.reg(0))));
        case Operation::str: return text_answer(str_number(r.real(0), 7));
        // The register comes first on the request line, so the number is operand 1 here, unlike in
        // str, which fixes the argument at 7.
        case Operation::str_digits: return text_answer(str_number(r.real(1), r.reg(0)));
        case Operation::val: {
            const ParsedReal parsed = val_number(bytes_of(r.text(0)));
            // The parser may give no status at all, which is answered as normal; the error number
            // is 0 in either case.
            return {RealAnswer{parsed.value, parsed.status.value_or(Status::normal)}, 0};
        }
        case Operation::using_number: return text_answer(using_format_number(bytes_of(r.text(0)), 0, r.real(1)));
        case Operation::using_string:
            return text_answer(using_format_string(bytes_of(r.text(0)), 0, bytes_of(r.text(1))));
        case Operation::hex: return text_answer(radix_string(r.real(0), Radix::hexadecimal));
        case Operation::oct: return text_answer(radix_string(r.real(0), Radix::octal));
        case Operation::bin: return text_answer(radix_string(r.real(0), Radix::binary));
        case Operation::rnd: {
            const RandomDraw draw = rnd_next(random_);
            // Without storing the new state, each rnd request would draw from the same state
            // again.
            random_ = draw.state;
            return real_answer(draw.value);
        }
        case Operation::randomize: {
            const RandomizeResult result = randomize_seed(random_, r.real(0));
            // The state is taken over before the error is looked at, so whatever state the routine
            // returns is kept even when the answer carries an error.
            random_ = result.state;
            return {NoValueAnswer{}, result.error};
        }
    }
    // Each enumerator has a case that returns, so this is reached only by a value outside the
    // enumeration.
    return {NoValueAnswer{}, 0};
}

}  // namespace apps::probe
