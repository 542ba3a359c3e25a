// Expressions: integers inline in AX, reals on the real-number stack,
// longs in DX:AX, strings on the string stack.
#include <cmath>
#include <stdexcept>

#include "compiler/code_generator.hpp"
#include "compiler/services.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace compiler {

namespace wa = runtime::work_area;
using EKind = Expression::Kind;

namespace {
// Relational operators leave their result in the processor flags rather than in AX, so
// integer_operation and jump_if_false single them out with this test and hand them to compare().
bool is_comparison(Operator op) {
    return op == Operator::equal || op == Operator::not_equal || op == Operator::less ||
           op == Operator::less_equal || op == Operator::greater || op == Operator::greater_equal;
}

// The jump condition that holds when the comparison is true: signed for integers, unsigned for the
// flag results of the two compare services (CF = left below right).
Condition condition_of(Operator op, bool is_signed) {
    // Integers need the signed conditions: -1 is FFFFh, which is less than 1 as a signed word but
    // above it as an unsigned one. The default branch stands for greater_equal, so callers pass
    // relational operators only.
    switch (op) {
    case Operator::equal: return Condition::equal;
    case Operator::not_equal: return Condition::not_equal;
    case Operator::less: return is_signed ? Condition::less : Condition::below;
    case Operator::less_equal: return is_signed ? Condition::less_equal : Condition::below_equal;
    case Operator::greater: return is_signed ? Condition::greater : Condition::above;
    default: return is_signed ? Condition::greater_equal : Condition::above_equal;
    }
}

// An integer operand that can be used straight from memory or as an immediate.
bool is_simple_integer(const Expression& e) {
    // Loading such an operand touches no register but its destination, so the left operand can
    // stay in AX meanwhile. A constant of another numeric type does not qualify, even when its
    // value is whole.
    return e.type == ValueType::integer && (e.kind == EKind::constant || e.kind == EKind::variable);
}
}  // namespace

// Tells whether the code for an expression may push on the processor's stack, leaning towards yes.
// A% + B% gives false, since B% is used in place; A% + (B% * C%) gives true, since A% is pushed
// while the product is computed. A real right operand also counts, although its value travels on
// the real-number stack.
bool CodeGenerator::uses_machine_stack(const Expression& e) const {
    if (e.kind == EKind::element || e.kind == EKind::user_function) return true;
    if (e.kind == EKind::function && e.operands.size() >= 2) return true;
    if (e.kind == EKind::operation && e.operands.size() == 2 && !is_simple_integer(*e.operands[1])) return true;
    for (const auto& operand : e.operands)
        if (uses_machine_stack(*operand)) return true;
    return false;
}

bool CodeGenerator::statement_uses_machine_stack(const Statement& s) const {
    // An entry is null where the source left an operand out, as LOCATE allows, so the pointer is
    // tested before use.
    for (const auto& e : s.operands)
        if (e && uses_machine_stack(*e)) return true;
    // a long target keeps its address on the stack while the value is converted
    for (const auto& e : s.targets)
        if (e->kind == EKind::element || e->type == ValueType::long_integer || uses_machine_stack(*e)) return true;
    for (const PrintItem& item : s.items)
        if (item.value && uses_machine_stack(*item.value)) return true;
    if (s.format && uses_machine_stack(*s.format)) return true;
    // the element address is kept on the stack while the value is converted
    return s.kind == Statement::Kind::input || s.kind == Statement::Kind::read;
}

// Leaves the value in AX as a signed 16-bit number. Other numeric types are computed on the
// real-number stack and taken off it by pop_int; a string ends in an exception, here or in real().
void CodeGenerator::integer(const Expression& e) {
    if (e.type != ValueType::integer) {
        real(e);
        call(service::pop_int);
        return;
    }
    switch (e.kind) {
    // The cast goes through int16_t because converting a negative floating-point number straight
    // to an unsigned type is undefined in C++. -1 becomes FFFFh.
    case EKind::constant: code_.mov(Reg16::ax, std::uint16_t(std::int16_t(e.number))); return;
    case EKind::variable: code_.load(Reg16::ax, variable_address(e.name)); return;
    case EKind::element:
        element_address(e);
        code_.load_indirect(Reg16::ax, Reg16::si, 0);
        return;
    case EKind::operation: integer_operation(e); return;
    case EKind::function: builtin(e); return;
    case EKind::user_function: user_function(e); return;
    case EKind::string_constant: break;
    }
    throw std::logic_error("a string where an integer was expected");
}

void CodeGenerator::integer_operation(const Expression& e) {
    if (is_comparison(e.op)) return comparison(e);
    const Expression& a = *e.operands[0];
    if (e.operands.size() == 1) {
        integer(a);
        if (e.op == Operator::negate) {
            code_.neg(Reg16::ax);
            code_.into();  // -(-32768) does not fit
        } else {
            // NOT flips every bit, so it negates truth values as well: -1 becomes 0. Other numbers
            // can stay true, as 1 becomes -2.
            code_.not_(Reg16::ax);
        }
        return;
    }
    const Expression& b = *e.operands[1];
    integer(a);
    // AX = left, BX = right (or the right operand straight from memory or as an immediate)
    const bool direct = is_simple_integer(b) && (e.op == Operator::add || e.op == Operator::subtract ||
                                                 e.op == Operator::logical_and || e.op == Operator::logical_or ||
                                                 e.op == Operator::logical_xor);
    // Picks the immediate, memory or BX form of the right operand. The first two apply only when
    // direct holds, and BX has not been loaded in that case.
    const auto right_alu = [&](Alu op) {
        if (direct && b.kind == EKind::constant) code_.alu(op, Reg16::ax, std::uint16_t(std::int16_t(b.number)));
        else if (direct) code_.alu_memory(op, Reg16::ax, variable_address(b.name));
        else code_.alu(op, Reg16::ax, Reg16::bx);
    };
    // Multiplication, division, EQV and IMP name BX below, so for them even a simple right operand
    // has to be loaded.
    if (!direct) {
        if (is_simple_integer(b)) {
            if (b.kind == EKind::constant) code_.mov(Reg16::bx, std::uint16_t(std::int16_t(b.number)));
            else code_.load(Reg16::bx, variable_address(b.name));
        } else {
            // The right operand is computed in AX too, so the left value waits on the stack. For
            // A% - (B% * C%) the product moves from AX to BX, then A% returns to AX for the
            // subtraction.
            code_.push(Reg16::ax);
            integer(b);
            code_.mov(Reg16::bx, Reg16::ax);
            code_.pop(Reg16::ax);
        }
    }
    switch (e.op) {
    case Operator::add:
        right_alu(Alu::add);
        code_.into();
        return;
    case Operator::subtract:
        right_alu(Alu::sub);
        code_.into();
        return;
    case Operator::multiply:
        // The one-operand IMUL puts its product in DX:AX. 200 * 200 is 40000, or 9C40h, which
        // would read as -25536 in a signed word, so the overflow flag is set.
        code_.imul(Reg16::bx);
        code_.into();  // OF is set when the product needs DX
        return;
    case Operator::integer_divide:
    case Operator::modulo:
        // a zero divisor is the processor's division fault, error 11
        code_.cwd();
        code_.idiv(Reg16::bx);
        if (e.op == Operator::modulo) code_.mov(Reg16::ax, Reg16::dx);
        return;
    case Operator::logical_and: right_alu(Alu::and_); return;
    case Operator::logical_or: right_alu(Alu::or_); return;
    case Operator::logical_xor: right_alu(Alu::xor_); return;
    case Operator::logical_eqv:
        // Bits that agree become 1: for 12 EQV 10 the XOR gives 6, and NOT turns that into FFF9h,
        // or -7.
        code_.alu(Alu::xor_, Reg16::ax, Reg16::bx);
        code_.not_(Reg16::ax);
        return;
    case Operator::logical_imp:
        // This is (NOT left) OR right. Among truth values only -1 IMP 0 gives 0.
        code_.not_(Reg16::ax);
        code_.alu(Alu::or_, Reg16::ax, Reg16::bx);
        return;
    default: throw std::logic_error("an operation without an integer form");
    }
}

// Emits code that leaves the outcome in the flags and returns the condition that holds when the
// comparison is true. The caller must branch before any instruction that changes the flags.
Condition CodeGenerator::compare(const Expression& e) {
    const Expression& a = *e.operands[0];
    const Expression& b = *e.operands[1];
    if (a.type == ValueType::string) {
        // The left string is pushed first and lies below the right one, the reverse of the order
        // used for reals further down.
        string(a);
        string(b);
        call(service::string_compare);
        return condition_of(e.op, false);
    }
    // Only a pair of integers is compared in registers. If either side has another numeric type,
    // both go to the real-number stack.
    if (a.type == ValueType::integer && b.type == ValueType::integer) {
        integer(a);
        if (is_simple_integer(b) && b.kind == EKind::constant) {
            code_.alu(Alu::cmp, Reg16::ax, std::uint16_t(std::int16_t(b.number)));
        } else if (is_simple_integer(b)) {
            code_.alu_memory(Alu::cmp, Reg16::ax, variable_address(b.name));
        } else {
            code_.push(Reg16::ax);
            integer(b);
            code_.mov(Reg16::bx, Reg16::ax);
            code_.pop(Reg16::ax);
            code_.alu(Alu::cmp, Reg16::ax, Reg16::bx);
        }
        return condition_of(e.op, true);
    }
    // the right operand below, the left one on top: CF is set when left < right
    real(b);
    real(a);
    call(service::fp_compare);
    return condition_of(e.op, false);
}

void CodeGenerator::comparison(const Expression& e) {
    const Condition holds = compare(e);
    const Label done = code_.new_label();
    code_.mov(Reg16::ax, 0xFFFF);  // MOV leaves the flags alone
    // If the condition holds, the jump keeps FFFFh, which is BASIC's true, -1; otherwise INC wraps
    // it round to 0.
    code_.jcc_short(holds, done);
    code_.inc(Reg16::ax);
    code_.place(done);
}

void CodeGenerator::jump_if_false(const Expression& condition, Label target) {
    if (condition.kind == EKind::operation && is_comparison(condition.op)) {
        // A comparison branches on its flags directly, without building -1 or 0 in AX. The
        // condition is inverted because the jump serves the false case: A% < B% jumps on greater
        // or equal.
        code_.jcc(inverse(compare(condition)), target);
        return;
    }
    if (condition.type == ValueType::integer) {
        integer(condition);
        // OR of AX with itself keeps the value and sets the zero flag, which loading AX with MOV
        // does not do.
        code_.alu(Alu::or_, Reg16::ax, Reg16::ax);
        code_.jcc(Condition::equal, target);
        return;
    }
    // a real is true when it is not zero
    real(condition);
    code_.mov(Reg16::ax, 0);
    call(service::push_int);
    call(service::fp_compare);
    code_.jcc(Condition::equal, target);
}

// Leaves the value on top of the real-number stack. The type of the expression itself decides the
// arithmetic: 200 * 200 in integers still overflows, even where a real is wanted, because it is
// converted only after the integer code has run.
void CodeGenerator::real(const Expression& e) {
    switch (e.type) {
    case ValueType::integer:
        integer(e);
        call(service::push_int);
        return;
    case ValueType::string: throw std::logic_error("a string where a number was expected");
    default: break;
    }
    switch (e.kind) {
    case EKind::constant:
        // Whole constants from 0 to 32767 go through AX and need no entry in the data area.
        // Negative ones take the typed branches, and so does negative zero, whose sign an integer
        // would lose. Thus 100 uses push_int, while 40000 and 1.5 do not.
        if (e.number == std::floor(e.number) && std::fabs(e.number) <= 32767 && !std::signbit(e.number)) {
            code_.mov(Reg16::ax, std::uint16_t(std::int16_t(e.number)));
            call(service::push_int);
        } else if (e.type == ValueType::long_integer) {
            long_value(e);
            call(service::push_long);
        } else if (e.type == ValueType::single) {
            code_.mov(Reg16::si, data_.single_constant(float(e.number)));
            call(service::push_single);
        } else {
            code_.mov(Reg16::si, data_.double_constant(e.number));
            call(service::push_double);
        }
        return;
    case EKind::variable:
    case EKind::element:
        if (e.kind == EKind::element) element_address(e);
        else code_.mov(Reg16::si, variable_address(e.name));
        if (e.type == ValueType::long_integer) {
            code_.load_indirect(Reg16::ax, Reg16::si, 0);
            code_.load_indirect(Reg16::dx, Reg16::si, 2);
            call(service::push_long);
        } else {
            call(e.type == ValueType::single ? service::push_single : service::push_double);
        }
        return;
    case EKind::operation: real_operation(e); return;
    case EKind::function: builtin(e); return;
    case EKind::user_function: user_function(e); return;
    case EKind::string_constant: break;
    }
    throw std::logic_error("an expression without a real form");
}

void CodeGenerator::real_operation(const Expression& e) {
    const Expression& a = *e.operands[0];
    if (e.operands.size() == 1) {
        real(a);
        call(service::fp_neg);
        return;
    }
    const Expression& b = *e.operands[1];
    // + * ^: the left operand first; - /: the right one first, then FAC - ARG or FAC / ARG
    struct RealOperation {
        Operator op;
        std::uint8_t service;
        bool right_first;
    };
    static constexpr RealOperation operations[] = {
        {Operator::add, service::fp_add, false},      {Operator::multiply, service::fp_mul, false},
        {Operator::power, service::fp_power, false},  {Operator::subtract, service::fp_sub, true},
        {Operator::divide, service::fp_div, true},
    };
    for (const RealOperation& o : operations)
        if (o.op == e.op) {
            real(o.right_first ? b : a);
            real(o.right_first ? a : b);
            call(o.service);
            return;
        }
    switch (e.op) {
    case Operator::integer_divide:
    case Operator::modulo: {
        // long operands: FIX(a / b), and a - b * FIX(a / b) for MOD, on the real-number stack
        const std::uint16_t left = data_.temporary(8), right = data_.temporary(8), quotient = data_.temporary(8);
        // Both operands are kept in temporaries because MOD needs each of them twice. For 17 MOD 5
        // the quotient 3.4 is cut to 3, 3 * 5 is 15, and 17 - 15 leaves 2; for -17 the quotient is
        // -3 and the result -2.
        real(a);
        code_.mov(Reg16::si, left);
        call(service::store_double);
        real(b);
        code_.mov(Reg16::si, right);
        call(service::store_double);
        code_.mov(Reg16::si, right);
        call(service::push_double);
        code_.mov(Reg16::si, left);
        call(service::push_double);
        call(service::fp_div);
        code_.mov(Reg16::si, quotient);
        call(service::store_double);
        // The truncated quotient is left on the real-number stack: integer division ends with it,
        // and MOD multiplies it by the divisor.
        fix_temporary(quotient);
        if (e.op == Operator::modulo) {
            code_.mov(Reg16::si, right);
            call(service::push_double);
            call(service::fp_mul);
            code_.mov(Reg16::si, quotient);
            call(service::store_double);
            code_.mov(Reg16::si, quotient);
            call(service::push_double);
            code_.mov(Reg16::si, left);
            call(service::push_double);
            call(service::fp_sub);
        }
        return;
    }
    default: break;
    }
    // comparisons and the bit operations are integers
    integer(e);
    call(service::push_int);
}

// Leaves a long with its high word in DX and its low word in AX. A constant is split at compile
// time: 70000 is 11170h, so AX gets 1170h and DX gets 1.
void CodeGenerator::long_value(const Expression& e) {
    if (e.kind == EKind::constant) {
        const auto bits = std::uint32_t(std::int32_t(e.number));
        code_.mov(Reg16::ax, std::uint16_t(bits));
        code_.mov(Reg16::dx, std::uint16_t(bits >> 16));
        return;
    }
    real(e);
    call(service::pop_long);
}

void CodeGenerator::string(const Expression& e) {
    switch (e.kind) {
    case EKind::string_constant:
        code_.mov(Reg16::si, constant(e.name));
        call(service::push_string_const);
        return;
    case EKind::variable:
        code_.mov(Reg16::si, variable_address(e.name));
        call(service::push_string_var);
        return;
    case EKind::element:
        element_address(e);
        call(service::push_string_var);
        return;
    case EKind::operation:
        // The left string ends up below the right one. Concatenation is the only operation that
        // gives a string; comparisons of strings go through compare().
        string(*e.operands[0]);
        string(*e.operands[1]);
        call(service::string_concat);
        return;
    case EKind::function: builtin(e); return;
    case EKind::user_function: user_function(e); return;
    case EKind::constant: break;
    }
    throw std::logic_error("a number where a string was expected");
}

// Leaves the address of the element in SI. For A%(2, 5) the 5 is pushed first and the 2 last. The
// code of the subscripts runs in AX, so a caller with a value there must save it.
void CodeGenerator::element_address(const Expression& e) {
    // subscripts from the last dimension to the first, so that the first is on top
    for (std::size_t k = e.operands.size(); k-- > 0;) {
        integer(*e.operands[k]);
        code_.push(Reg16::ax);
    }
    // The descriptor is loaded after the last subscript, because a subscript that is itself an
    // array element uses SI.
    code_.mov(Reg16::si, data_.array_descriptor(e.name));
    call(service::array_element);
}

void CodeGenerator::address(const Expression& target) {
    if (target.kind == EKind::element) element_address(target);
    else code_.mov(Reg16::si, variable_address(target.name));
}

// Takes the value from the top of the real-number stack, where it can wait while the target's
// subscripts are evaluated.
void CodeGenerator::store_real(const Expression& target) {
    switch (target.type) {
    case ValueType::integer:
        if (target.kind == EKind::element) {
            element_address(target);
            // The address waits on the processor's stack during pop_int, which delivers the value
            // in AX, and returns to SI for the store.
            code_.push(Reg16::si);
            call(service::pop_int);
            code_.pop(Reg16::si);
            code_.store_indirect(Reg16::si, 0, Reg16::ax);
            return;
        }
        call(service::pop_int);
        code_.store(variable_address(target.name), Reg16::ax);
        return;
    case ValueType::long_integer:
        address(target);
        code_.push(Reg16::si);
        call(service::pop_long);
        code_.pop(Reg16::si);
        code_.store_indirect(Reg16::si, 0, Reg16::ax);
        code_.store_indirect(Reg16::si, 2, Reg16::dx);
        return;
    case ValueType::single:
        address(target);
        call(service::store_single);
        return;
    case ValueType::double_real:
        address(target);
        call(service::store_double);
        return;
    case ValueType::string: break;
    }
    throw std::logic_error("a number stored into a string");
}

void CodeGenerator::store_integer(const Expression& target) {
    if (target.type != ValueType::integer) {
        call(service::push_int);
        store_real(target);
        return;
    }
    if (target.kind == EKind::element) {
        // The subscripts are computed in AX, so the value is pushed first and comes back once SI
        // holds the address.
        code_.push(Reg16::ax);
        element_address(target);
        code_.pop(Reg16::ax);
        code_.store_indirect(Reg16::si, 0, Reg16::ax);
        return;
    }
    code_.store(variable_address(target.name), Reg16::ax);
}

void CodeGenerator::store_string(const Expression& target) {
    address(target);
    call(service::assign_string);
}

// The value is evaluated before the target's address, so the subscripts of the target see whatever
// a function called on the right-hand side has changed.
void CodeGenerator::assign(const Expression& target, const Expression& value) {
    if (target.type == ValueType::string) {
        string(value);
        store_string(target);
        return;
    }
    if (target.type == ValueType::integer && value.type == ValueType::integer) {
        integer(value);
        store_integer(target);
        return;
    }
    if (target.type == ValueType::long_integer && value.kind == EKind::constant) {
        long_value(value);
        address(target);
        code_.store_indirect(Reg16::si, 0, Reg16::ax);
        code_.store_indirect(Reg16::si, 2, Reg16::dx);
        return;
    }
    // Mixed types meet on the real-number stack: real() converts from the type of the value,
    // store_real to that of the target.
    real(value);
    store_real(target);
}

}  // namespace compiler
