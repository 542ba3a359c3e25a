#pragma once
// Numeric variables and real expressions as compiled code has them.
//
// Variables are offsets in the data segment, handed out by the program's
// definition. A real expression is a small tree; evaluating it emits the
// service calls compiled code would: operands pushed (91h double, 90h
// single, 8Eh integer in AX), then the operation. For + and * the left
// operand is pushed first; for - and / the right operand first and the left
// last, then 98h (FAC - ARG) or 9Bh (FAC / ARG); for ^ the base first, then
// the exponent (9Fh, ARG ^ FAC). The order decides the last bit of a product
// and the sign of a zero difference, so it never depends on C++ evaluation
// order.
#include <cstdint>
#include <functional>
#include <memory>

#include "basic/basic.hpp"
#include "basic/program_definition.hpp"

namespace basic {

struct IntVar {
    std::uint16_t offset = 0;
};
struct SingleVar {
    std::uint16_t offset = 0;
};
struct DoubleVar {
    std::uint16_t offset = 0;
};

// Storage declared while the program is defined.
IntVar int_variable(ProgramDefinition& definition);
SingleVar single_variable(ProgramDefinition& definition);
DoubleVar double_variable(ProgramDefinition& definition);
// A numeric constant of the program: 8 bytes in its initialized data, given as the bit pattern.
DoubleVar real_constant(ProgramDefinition& definition, std::uint64_t bits);

class Real {
public:
    Real(DoubleVar variable);
    Real(SingleVar variable);
    Real(IntVar variable);
    // A small integer literal, pushed through AX as compiled code does.
    static Real integer(std::int16_t value);
    // A library function of one real (73h SIN, 6Ah LOG, ...), replacing FAC in place.
    static Real function(std::uint8_t service, Real argument);
    // A real another operation leaves on top of the real-number stack (VAL, CVD, ...).
    static Real pushed_by(std::function<void(Basic&)> pushes);

    friend Real operator+(Real left, Real right);
    friend Real operator-(Real left, Real right);
    friend Real operator*(Real left, Real right);
    friend Real operator/(Real left, Real right);
    friend Real operator-(Real operand);
    friend Real power(Real base, Real exponent);

    // Leaves the value on top of the real-number stack (FAC).
    void push(Basic& basic) const;

    struct Node;

private:
    // A variable or a literal is held in place; an operation is a node it shares.
    enum class Leaf : std::uint8_t { none, double_var, single_var, int_var, int_literal };
    Real(Leaf leaf, std::uint16_t operand) : leaf_(leaf), operand_(operand) {}
    explicit Real(std::shared_ptr<const Node> node) : node_(std::move(node)) {}
    static Real binary(std::uint8_t service, bool right_first, Real left, Real right);
    Leaf leaf_ = Leaf::none;
    std::uint16_t operand_ = 0;  // variable offset or literal of a leaf
    std::shared_ptr<const Node> node_;
};

inline Real abs(Real x) { return Real::function(0x57, std::move(x)); }
inline Real atn(Real x) { return Real::function(0x59, std::move(x)); }
inline Real cos(Real x) { return Real::function(0x5A, std::move(x)); }
inline Real exp(Real x) { return Real::function(0x60, std::move(x)); }
inline Real int_part(Real x) { return Real::function(0x66, std::move(x)); }  // INT
inline Real log(Real x) { return Real::function(0x6A, std::move(x)); }
inline Real sin(Real x) { return Real::function(0x73, std::move(x)); }
inline Real sqr(Real x) { return Real::function(0x74, std::move(x)); }
inline Real tan(Real x) { return Real::function(0x75, std::move(x)); }

// LET: evaluate and store (95h double, 94h single, 92h to an integer in AX).
void let(Basic& basic, DoubleVar target, const Real& value);
void let(Basic& basic, SingleVar target, const Real& value);
void let(Basic& basic, IntVar target, const Real& value);
void let(Basic& basic, IntVar target, std::int16_t value);
std::int16_t value(const Basic& basic, IntVar variable);
// CINT of a real expression: 92h, the result in AX.
std::int16_t to_integer(Basic& basic, const Real& value);
// SGN: 72h, the result in AX.
std::int16_t sign(Basic& basic, const Real& value);

// Comparisons through 9Eh: the left operand ends on top (FAC), the right below (ARG).
enum class Comparison { less, equal, greater, unordered };
Comparison compare(Basic& basic, const Real& left, const Real& right);

}  // namespace basic
