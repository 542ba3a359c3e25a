/*
 * Carries out probe requests as service calls from inside a running emulated program. A table
 * gives each operation its service number and the kind of its result; evaluate then resets the
 * program, loads the operands, calls the service under the error trap and builds the answer from
 * what was left behind. The requests share one program, its few variables and one snapshot of the
 * starting state, so the reset has to come before the operands are loaded.
 */
#include "apps/probe/machine_evaluator.hpp"

#include <array>
#include <span>

#include "basic/error_trapping.hpp"
#include "basic/programs.hpp"
#include "basic/values.hpp"
#include "installer/installer.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace apps::probe {

namespace {

namespace wa = runtime::work_area;
using runtime::numbers::Real;
using runtime::numbers::Single;
using runtime::numbers::Status;

constexpr std::uint8_t using_set_format = 0x54;
constexpr std::uint8_t push_scratch_string = 0x23;
constexpr std::uint8_t string_concat = 0x0D;
constexpr std::uint8_t reset_run_state = 0x43;
// The counted string in scratch: a length byte and at most this many characters.
constexpr std::size_t scratch_characters = wa::scratch_size - 1;

enum class Result : std::uint8_t { real, flags, integer, long_integer, single, text, none };

struct ServiceCall {
    std::uint8_t service = 0;
    Result result = Result::none;
    bool takes_format = false;  // PRINT USING: the first text goes to 54h first
};

// Pairs each operation with its service and with the place evaluate reads the result from. fp_sgn
// answers an integer in AX, not a real in FAC; randomize answers nothing but its error number.
ServiceCall service_call(Operation operation) {
    using O = Operation;
    using R = Result;
    switch (operation) {
        case O::fp_add: return {0x97, R::real};
        case O::fp_sub: return {0x98, R::real};
        case O::fp_sub_rev: return {0x99, R::real};
        case O::fp_mul: return {0x9A, R::real};
        case O::fp_div: return {0x9B, R::real};
        case O::fp_div_rev: return {0x9C, R::real};
        case O::fp_power: return {0x9F, R::real};
        case O::fp_compare: return {0x9E, R::flags};
        case O::fp_sin: return {0x73, R::real};
        case O::fp_cos: return {0x5A, R::real};
        case O::fp_tan: return {0x75, R::real};
        case O::fp_atn: return {0x59, R::real};
        case O::fp_exp: return {0x60, R::real};
        case O::fp_log: return {0x6A, R::real};
        case O::fp_sqr: return {0x74, R::real};
        case O::fp_int: return {0x66, R::real};
        case O::fp_neg: return {0x9D, R::real};
        case O::fp_abs: return {0x57, R::real};
        case O::fp_sgn: return {0x72, R::integer};
        case O::pop_int: return {0x92, R::integer};
        case O::pop_long: return {0x93, R::long_integer};
        case O::store_single: return {0x94, R::single};
        case O::push_single: return {0x90, R::real};
        case O::push_int: return {0x8E, R::real};
        case O::str: return {0x88, R::text};
        case O::str_digits: return {0x89, R::text};
        case O::val: return {0x76, R::real};
        case O::using_number: return {0x55, R::text, true};
        case O::using_string: return {0x56, R::text, true};
        case O::hex: return {0x7B, R::text};
        case O::oct: return {0x86, R::text};
        case O::bin: return {0x77, R::text};
        case O::rnd: return {0x70, R::real};
        case O::randomize: return {0x3F, R::none};
    }
    return {};
}

std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Lowest word first: 0x3F800000 in 2 words puts 0x0000 at offset and 0x3F80 at offset + 2. A Real
// takes 4 words, a Single 2.
void write_words(basic::Basic& b, std::uint16_t offset, std::uint64_t bits, unsigned words) {
    for (unsigned k = 0; k < words; ++k) b.set_word(std::uint16_t(offset + 2 * k), std::uint16_t(bits >> (16 * k)));
}

std::uint64_t read_words(const basic::Basic& b, std::uint16_t offset, unsigned words) {
    std::uint64_t bits = 0;
    for (unsigned k = 0; k < words; ++k) bits |= std::uint64_t(b.word(std::uint16_t(offset + 2 * k))) << (16 * k);
    return bits;
}

// What the service left in registers, flags and on the string stack, taken
// right after it returned.
struct Returned {
    std::uint16_t ax = 0, dx = 0;
    bool zf = false, cf = false;
    std::uint32_t single = 0;
    std::string text;
};

// The entry starts with a length word, of which the low 15 bits count (0x8005 gives 5), followed
// by the text's offset in the string segment. The string is copied, not popped; the next reset
// empties the stack.
std::string top_string(basic::Basic& b) {
    const std::uint16_t entry = b.word(wa::string_sp);
    std::string text(std::size_t(b.word(entry) & 0x7FFF), '\0');
    b.memory().read_block(b.word(wa::string_seg), b.word(std::uint16_t(entry + 2)),
                          {reinterpret_cast<std::uint8_t*>(text.data()), text.size()});
    return text;
}

}  // namespace

// The definition must stay the first member: the variables and the handler are made from it while
// the members are initialised in order.
struct MachineEvaluator::Program {
    basic::ProgramDefinition definition{"REALPROB.COM"};
    std::array<basic::DoubleVar, 2> reals{basic::double_variable(definition), basic::double_variable(definition)};
    basic::SingleVar single = basic::single_variable(definition);
    basic::ErrorHandler handler = definition.error_handler();
};

void MachineEvaluator::run(const std::function<void(Evaluator&)>& session) {
    platform::Machine machine;
    installer::InstalledLibrary library{machine};
    basic::Programs programs{machine};
    const Program program;
    // Only registers the program: the lambda is called once the last run_command starts it, so
    // session runs inside the emulated program and the evaluator lives no longer than that.
    programs.add(program.definition, [&](basic::Basic& b) {
        MachineEvaluator evaluator(b, program);
        session(evaluator);
        // The program ends with no error being handled.
        evaluator.start_from_fresh_state();
    });
    machine.run_command("KTRUN");
    machine.run_command(program.definition.file_name());
}

// Takes the snapshot that each reset goes back to, so it must be built before a service call or a
// variable write changes the program's state.
MachineEvaluator::MachineEvaluator(basic::Basic& basic, const Program& program)
    : basic_(basic), program_(program), fresh_work_area_(wa::size), fresh_registers_(basic.regs()) {
    basic.memory().read_block(basic.regs().ds, 0, fresh_work_area_);
}

void MachineEvaluator::start_from_fresh_state() {
    auto& memory = basic_.memory();
    // DS comes from the saved registers, as the last service may have left another value in the
    // current one.
    const std::uint16_t data_seg = fresh_registers_.ds;
    std::vector<std::uint8_t> work_area = fresh_work_area_;
    // The seed now in memory replaces the one in the copy before the copy is written back;
    // otherwise each request would start from the snapshot's seed and a randomize would have no
    // effect on the next rnd.
    memory.read_block(data_seg, wa::random_seed, std::span(work_area).subspan(wa::random_seed, wa::random_seed_size));
    memory.write_block(data_seg, 0, work_area);
    basic_.regs() = fresh_registers_;
    // The string space emptied, the variables zeroed, the stack back to its top.
    basic_.call(reset_run_state);
    // The snapshot was taken before a handler was set, so the handler is set anew after each
    // reset; evaluate relies on it to catch what a service raises.
    basic::on_error_goto(basic_, program_.handler);
}

// In pieces through scratch (23h), joined by concatenation (0Dh).
void MachineEvaluator::push_text(const std::string& text) {
    std::size_t at = 0;
    // Runs at least once, so that an empty text still pushes an empty string. With n for
    // scratch_characters, a text of 2n + 1 characters goes as pieces of n, n and 1 with two
    // concatenations, and one of exactly n as a single piece.
    do {
        const std::string piece = text.substr(at, scratch_characters);
        basic_.set_byte(wa::scratch, std::uint8_t(piece.size()));
        basic_.memory().write_block(basic_.regs().ds, std::uint16_t(wa::scratch + 1), bytes_of(piece));
        basic_.call(push_scratch_string);
        if (at > 0) basic_.call(string_concat);
        at += scratch_characters;
    } while (at < text.size());
}

// Compiled code's order: a PRINT USING format installed first, the reals
// pushed from the last to the first (so that the first is FAC), then the
// texts, and the registers last, since pushing may change AX.
void MachineEvaluator::load_operands(const Request& request, bool takes_format) {
    std::size_t first = 0;
    if (takes_format) {
        push_text(request.text(0));
        basic_.call(using_set_format);
        first = 1;
    }
    // The index is compared before it is decremented, so it does not run below first: three
    // operands with a format visit 2, then 1. Each real has a variable of its own, and as there
    // are two, a real must be among the first two operands after the format.
    for (std::size_t i = request.operands.size(); i-- > first;) {
        if (const Real* x = std::get_if<Real>(&request.operands[i])) {
            write_words(basic_, program_.reals[i - first].offset, x->bits, 4);
            basic::Real(program_.reals[i - first]).push(basic_);
        }
    }
    for (std::size_t i = first; i < request.operands.size(); ++i) {
        if (const std::string* text = std::get_if<std::string>(&request.operands[i])) push_text(*text);
        if (const Single* s = std::get_if<Single>(&request.operands[i])) {
            write_words(basic_, program_.single.offset, s->bits, 2);
        }
    }
    auto& r = basic_.regs();
    r.si = program_.single.offset;  // push_single's operand, store_single's result
    for (const Operand& operand : request.operands) {
        if (const Register* reg = std::get_if<Register>(&operand)) r.ax = reg->value;
    }
}

Answer MachineEvaluator::evaluate(const Request& request) {
    const ServiceCall call = service_call(request.operation);
    start_from_fresh_state();

    Returned returned;
    std::uint16_t error = 0;
    // An error in loading or in the service leaves the first function before returned is filled,
    // so returned keeps its defaults, and the second function takes the error number.
    basic::trap_errors(
        program_.handler,
        [&] {
            load_operands(request, call.takes_format);
            basic_.call(call.service);
            const auto& r = basic_.regs();
            // Copied at once, as later calls may change the registers. The string stack is read
            // only for a text result; for the other kinds its top entry is no answer.
            returned = {r.ax, r.dx, r.zero(), r.carry(), std::uint32_t(read_words(basic_, program_.single.offset, 2)),
                        call.result == Result::text ? top_string(basic_) : std::string()};
        },
        [&] { error = basic::err(basic_); });

    // FAC and fp_status also after an error; the other results only without one.
    const bool raised = error != 0;
    Answer answer{NoValueAnswer{}, std::uint8_t(error)};
    switch (call.result) {
        case Result::real:
            answer.value = RealAnswer{Real{read_words(basic_, wa::fac, 4)}, Status(basic_.byte(wa::fp_status))};
            break;
        // After an error both flags read false, the defaults of returned; the error number tells
        // this apart from a comparison that cleared them.
        case Result::flags: answer.value = FlagsAnswer{returned.zf, returned.cf}; break;
        case Result::integer:
            answer.value = raised ? IntegerAnswer{} : IntegerAnswer{std::int16_t(returned.ax)};
            break;
        case Result::long_integer:
            // DX is the high word: DX 0xFFFF with AX 0xFFFE makes 0xFFFFFFFE, which is -2.
            // Widening to unsigned 32 bits comes before the shift, so that a set top bit is not
            // shifted within a signed int.
            answer.value = raised ? LongAnswer{}
                                  : LongAnswer{std::int32_t((std::uint32_t(returned.dx) << 16) | returned.ax)};
            break;
        case Result::single: answer.value = raised ? SingleAnswer{} : SingleAnswer{Single{returned.single}}; break;
        case Result::text: answer.value = raised ? TextAnswer{} : TextAnswer{std::move(returned.text)}; break;
        case Result::none: break;
    }
    return answer;
}

}  // namespace apps::probe
