// The built-in functions, each through its service; FIX, CSNG, CLNG, SPACE$
// and the others the library has no service for are made from the ones it has.
#include <stdexcept>

#include "compiler/code_generator.hpp"
#include "compiler/services.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace compiler {

namespace wa = runtime::work_area;

// Multiplies INT(ABS(x)) by SGN(x) to cut toward zero: -2.5 gives 2 * -1 = -2, where INT alone
// would give -3. The caller must have stored the double at this place; it is pushed twice because
// the first copy is used up on the way to the whole part.
void CodeGenerator::fix_temporary(std::uint16_t at) {
    code_.mov(Reg16::si, at);
    call(service::push_double);
    call(service::fp_abs);
    call(service::fp_int);
    code_.mov(Reg16::si, at);
    call(service::push_double);
    call(service::fp_sgn);
    call(service::push_int);
    call(service::fp_mul);
}

// Leaves the first value in BX and the second in AX. The first waits on the processor stack, since
// evaluating the second needs AX.
void CodeGenerator::two_integers(const Expression& first, const Expression& second) {
    integer(first);
    code_.push(Reg16::ax);
    integer(second);
    code_.pop(Reg16::bx);
}

// Finds the function by name, first in tables grouped by how the argument and result travel, then
// in single cases. Integers travel in AX, other numbers on the floating-point stack and strings on
// their own stack. Argument counts were checked by ExpressionTypes::function, and code is
// generated only when no error was recorded.
void CodeGenerator::builtin(const Expression& e) {
    const std::string& f = e.name;
    const auto arg = [&](std::size_t k) -> const Expression& { return *e.operands.at(k); };
    // real -> real, in place on the stack
    static const std::pair<const char*, std::uint8_t> real_functions[] = {
        {"ABS", service::fp_abs}, {"ATN", service::fp_atn}, {"COS", service::fp_cos}, {"EXP", service::fp_exp},
        {"INT", service::fp_int}, {"LOG", service::fp_log}, {"SIN", service::fp_sin}, {"SQR", service::fp_sqr},
        {"TAN", service::fp_tan},
    };
    for (const auto& [name, number] : real_functions)
        if (f == name) {
            real(arg(0));
            call(number);
            return;
        }
    // string -> AX, or -> FAC
    static const std::pair<const char*, std::uint8_t> of_strings[] = {
        {"ASC", service::asc}, {"LEN", service::len}, {"CVI", service::cvi},
        {"VAL", service::val}, {"CVS", service::cvs}, {"CVD", service::cvd},
        {"LCASE$", service::lcase}, {"UCASE$", service::ucase},
    };
    for (const auto& [name, number] : of_strings)
        if (f == name) {
            string(arg(0));
            call(number);
            return;
        }
    // real -> string
    static const std::pair<const char*, std::uint8_t> to_strings[] = {
        {"STR$", service::str_number}, {"HEX$", service::hex_string}, {"OCT$", service::oct_string},
        {"BIN$", service::bin_string}, {"MKS$", service::mks_string}, {"MKD$", service::mkd_string},
    };
    for (const auto& [name, number] : to_strings)
        if (f == name) {
            real(arg(0));
            // A long can have 10 digits and a double more, beyond the 7 or so of a single, so
            // these two pass a digit count in AX.
            if (f == "STR$" && (arg(0).type == ValueType::double_real || arg(0).type == ValueType::long_integer)) {
                code_.mov(Reg16::ax, 16);  // loaded last: pushing may change AX
                call(service::str_number_digits);
                return;
            }
            call(number);
            return;
        }
    // AX -> AX, FAC or string
    static const std::pair<const char*, std::uint8_t> of_integers[] = {
        {"CHR$", service::chr}, {"MKI$", service::mki_string}, {"EOF", service::eof}, {"LOC", service::loc},
        {"LOF", service::lof}, {"REG", service::reg_value}, {"LPOS", service::lpos},
        {"INPUT$", service::input_chars},
    };
    // INPUT$ with two operands reads from a channel and is left for its own case further down.
    for (const auto& [name, number] : of_integers)
        if (f == name && !(f == "INPUT$" && e.operands.size() == 2)) {
            integer(arg(0));
            call(number);
            return;
        }
    // nothing -> AX or string
    static const std::pair<const char*, std::uint8_t> without_arguments[] = {
        {"INKEY$", service::inkey}, {"DATE$", service::date_str}, {"TIME$", service::time_str},
        {"COMMAND$", service::command_str}, {"CSRLIN", service::csrlin}, {"POS", service::pos},
        {"INSTAT", service::instat},
        {"RND", service::rnd},
    };
    // An argument that is allowed here, as in RND(1), generates no code.
    for (const auto& [name, number] : without_arguments)
        if (f == name) {
            call(number);
            return;
        }
    if (f == "ERR" || f == "ERL") {
        code_.load(Reg16::ax, f == "ERR" ? wa::error_number : wa::error_line);
        return;
    }
    // Both services take the real off the stack and leave an integer in AX.
    if (f == "SGN" || f == "CINT") {
        real(arg(0));
        call(f == "SGN" ? service::fp_sgn : service::pop_int);
        return;
    }
    if (f == "CDBL") return real(arg(0));
    // Taking the value off as a long in DX:AX and pushing it back removes the fraction, and the
    // result is again on the floating-point stack.
    if (f == "CLNG") {
        real(arg(0));
        call(service::pop_long);
        call(service::push_long);
        return;
    }
    if (f == "CSNG" || f == "FIX") {
        // Taken anew for each expansion, so a nested FIX or CSNG in the argument has its own
        // place.
        const std::uint16_t at = data_.temporary(8);
        real(arg(0));
        // SI is loaded after the argument, whose evaluation may change it.
        code_.mov(Reg16::si, at);
        // The trip through a 4-byte single drops the extra precision of a double.
        if (f == "CSNG") {
            call(service::store_single);
            code_.mov(Reg16::si, at);
            call(service::push_single);
            return;
        }
        call(service::store_double);
        fix_temporary(at);
        return;
    }
    // The argument goes as a real because an address such as 40000 is above 32767, the largest
    // 16-bit signed integer.
    if (f == "PEEK" || f == "INP") {
        real(arg(0));
        call(f == "PEEK" ? service::peek : service::inp);
        return;
    }
    if (f == "LEFT$" || f == "RIGHT$") {
        string(arg(0));
        integer(arg(1));
        call(f == "LEFT$" ? service::left : service::right);
        return;
    }
    if (f == "MID$") {
        string(arg(0));
        if (e.operands.size() == 2) {
            integer(arg(1));
            call(service::mid_from);
            return;
        }
        // Start ends up in BX and length in AX.
        two_integers(arg(1), arg(2));
        call(service::mid);
        return;
    }
    if (f == "INSTR") {
        if (e.operands.size() == 2) {
            string(arg(0));
            string(arg(1));
            call(service::instr);
            return;
        }
        // The start is the first argument but is evaluated last, so that working out the strings
        // cannot disturb it in AX.
        string(arg(1));
        string(arg(2));
        integer(arg(0));
        call(service::instr_from);
        return;
    }
    if (f == "STRING$") {
        if (arg(1).type == ValueType::string) {
            string(arg(1));
            integer(arg(0));
            call(service::string_fill_str);
            return;
        }
        // The count goes to BX and the character code to AX, the same arrangement SPACE$ sets up
        // by hand.
        two_integers(arg(0), arg(1));
        call(service::string_chars);
        return;
    }
    if (f == "SPACE$") {
        integer(arg(0));
        // The count must be moved before AX is overwritten with the space character.
        code_.mov(Reg16::bx, Reg16::ax);
        code_.mov(Reg16::ax, ' ');
        call(service::string_chars);
        return;
    }
    if (f == "INPUT$") {  // INPUT$(n, #f): AX = channel, BX = count
        two_integers(arg(0), arg(1));
        call(service::input_file_chars);
        return;
    }
    if (f == "SCREEN" || f == "POINT") {
        two_integers(arg(0), arg(1));
        call(f == "SCREEN" ? service::screen_char : service::point);
        return;
    }
    if (f == "FRE") {
        // FRE of a string reports the string space, as FRE(0) does
        if (arg(0).type == ValueType::string) code_.mov(Reg16::ax, 0);
        else integer(arg(0));
        call(service::fre);
        return;
    }
    // Reached when a function is in the built-in table but has no case above; compile() does not
    // catch this logic_error.
    throw std::logic_error("no code for the function " + f);
}

// Expands the function's body in place at each call instead of calling a shared routine. The
// parameters have one fixed set of places for each function, used by all its calls.
void CodeGenerator::user_function(const Expression& e) {
    const Statement& def = *analysis_.functions.at(e.name);
    const std::vector<std::uint16_t>& storage = parameter_storage_.at(e.name);
    // Every argument is evaluated before any parameter is set, so that an argument that calls the same
    // function sees its own parameters; each value waits on its own stack and is taken off in reverse.
    for (const auto& argument : e.operands) {
        if (argument->type == ValueType::string) string(*argument);
        else if (argument->type == ValueType::integer) {
            integer(*argument);
            code_.push(Reg16::ax);
        } else real(*argument);
    }
    // Last in, first out: for FNA(X%, Y%) the value of Y% was pushed last and must be popped
    // first.
    for (std::size_t k = e.operands.size(); k-- > 0;) {
        const Expression& p = *def.parameters[k];
        const ValueType given = e.operands[k]->type;
        code_.mov(Reg16::si, storage[k]);
        if (p.type == ValueType::string) {
            call(service::assign_string);
            continue;
        }
        // An integer argument waits on the processor stack. For a wider parameter it is moved to
        // the floating-point stack, then stored like any real; SI is loaded again in case push_int
        // changed it.
        if (given == ValueType::integer) {
            code_.pop(Reg16::ax);
            if (p.type == ValueType::integer) {
                code_.store(storage[k], Reg16::ax);
                continue;
            }
            call(service::push_int);
            code_.mov(Reg16::si, storage[k]);
        }
        switch (p.type) {
        case ValueType::integer:
            call(service::pop_int);
            code_.store(storage[k], Reg16::ax);
            break;
        case ValueType::long_integer:
            call(service::pop_long);
            code_.store(storage[k], Reg16::ax);
            // The low word is in AX and the high word in DX, so DX goes 2 bytes higher.
            code_.store(std::uint16_t(storage[k] + 2), Reg16::dx);
            break;
        case ValueType::single: call(service::store_single); break;
        default: call(service::store_double); break;
        }
    }
    std::map<std::string, std::uint16_t> scope;
    for (std::size_t k = 0; k < def.parameters.size(); ++k) scope[def.parameters[k]->name] = storage[k];
    // Pushed only now, because the arguments above had to be generated in the caller's scope. A
    // body that calls another function adds a further scope on top.
    parameter_scopes_.push_back(std::move(scope));
    const Expression& body = *def.operands[0];
    // The type of the function's name, not of its body, decides the form of the result: a real
    // body in an FNA% is delivered as an integer in AX.
    if (e.type == ValueType::string) string(body);
    else if (e.type == ValueType::integer) integer(body);
    else real(body);
    parameter_scopes_.pop_back();
}

}  // namespace compiler
