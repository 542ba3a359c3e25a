/*
 * Builds numeric expressions as trees and turns them into library service calls when they are
 * evaluated. The operators and functions only link operands into nodes; no service runs until push
 * walks the tree and leaves one real on the stack. The stores, conversions, sign and comparison
 * all go through push and then issue one consuming call. They share the registers and the
 * real-number stack, so each sets its own registers after the operands are evaluated.
 */
#include "basic/values.hpp"

#include <array>
#include <memory>

#include "basic/node_pool.hpp"

namespace basic {

namespace service {
constexpr std::uint8_t push_int = 0x8E, push_single = 0x90, push_double = 0x91;
constexpr std::uint8_t pop_int = 0x92, store_single = 0x94, store_double = 0x95;
constexpr std::uint8_t fp_add = 0x97, fp_sub = 0x98, fp_mul = 0x9A, fp_div = 0x9B;
constexpr std::uint8_t fp_neg = 0x9D, fp_compare = 0x9E, fp_power = 0x9F, fp_sgn = 0x72;
}  // namespace service

// An operation in the tree. It is filled in by a factory and then held as const, so copies of an
// expression can share it.
struct Real::Node {
    enum class Kind { unary, binary, pushed };
    Kind kind = Kind::unary;
    std::uint8_t service = 0;    // operation of a unary or binary node
    bool right_first = false;    // binary: push the right operand first
    // Real has no default constructor, so both start as a literal 0, which is a leaf and needs no
    // further node.
    Real left = Real::integer(0), right = Real::integer(0);  // the operands (a pushed node has none)
    std::function<void(Basic&)> pushes;  // of a pushed node
};

// Operands are pushed depth first, then the operation is called: 2 * 3 + 4 gives 2, 3, 9Ah, 4,
// 97h.
void Real::push(Basic& basic) const {
    auto& r = basic.regs();
    switch (leaf_) {
    case Leaf::double_var:
        r.si = operand_;
        basic.call(service::push_double);
        return;
    case Leaf::single_var:
        r.si = operand_;
        basic.call(service::push_single);
        return;
    case Leaf::int_var:
        // The word is read at evaluation, so an expression built earlier sees the variable's
        // current value.
        r.ax = basic.word(operand_);
        basic.call(service::push_int);
        return;
    case Leaf::int_literal:
        r.ax = operand_;
        basic.call(service::push_int);
        return;
    case Leaf::none:
        break;
    }
    const Node& node = *node_;
    switch (node.kind) {
    case Node::Kind::unary:
        node.left.push(basic);
        basic.call(node.service);
        return;
    case Node::Kind::binary:
        (node.right_first ? node.right : node.left).push(basic);
        (node.right_first ? node.left : node.right).push(basic);
        basic.call(node.service);
        return;
    case Node::Kind::pushed:
        node.pushes(basic);
        return;
    }
}

Real::Real(DoubleVar variable) : Real(Leaf::double_var, variable.offset) {}
Real::Real(SingleVar variable) : Real(Leaf::single_var, variable.offset) {}
Real::Real(IntVar variable) : Real(Leaf::int_var, variable.offset) {}

// The literal is kept as its 16-bit pattern: -1 is held as FFFFh and reaches AX that way.
Real Real::integer(std::int16_t value) { return Real(Leaf::int_literal, std::uint16_t(value)); }

Real Real::function(std::uint8_t service, Real argument) {
    auto node = std::allocate_shared<Node>(PoolAllocator<Node>{});
    node->kind = Node::Kind::unary;
    node->service = service;
    node->left = std::move(argument);
    return Real(std::move(node));
}

Real Real::pushed_by(std::function<void(Basic&)> pushes) {
    auto node = std::allocate_shared<Node>(PoolAllocator<Node>{});
    node->kind = Node::Kind::pushed;
    node->pushes = std::move(pushes);
    return Real(std::move(node));
}

// Left and right keep their written meaning here; only right_first decides which is pushed first.
Real Real::binary(std::uint8_t service, bool right_first, Real left, Real right) {
    auto node = std::allocate_shared<Node>(PoolAllocator<Node>{});
    node->kind = Node::Kind::binary;
    node->service = service;
    node->right_first = right_first;
    node->left = std::move(left);
    node->right = std::move(right);
    return Real(std::move(node));
}

Real operator+(Real left, Real right) { return Real::binary(service::fp_add, false, std::move(left), std::move(right)); }
// For 7 - 2 the 2 goes first and the 7 last, so FAC - ARG is 5.
Real operator-(Real left, Real right) { return Real::binary(service::fp_sub, true, std::move(left), std::move(right)); }
Real operator*(Real left, Real right) { return Real::binary(service::fp_mul, false, std::move(left), std::move(right)); }
Real operator/(Real left, Real right) { return Real::binary(service::fp_div, true, std::move(left), std::move(right)); }
Real power(Real base, Real exponent) {
    return Real::binary(service::fp_power, false, std::move(base), std::move(exponent));
}

Real operator-(Real operand) { return Real::function(service::fp_neg, std::move(operand)); }

IntVar int_variable(ProgramDefinition& definition) { return {definition.variable(2)}; }
SingleVar single_variable(ProgramDefinition& definition) { return {definition.variable(4)}; }
DoubleVar double_variable(ProgramDefinition& definition) { return {definition.variable(8)}; }

DoubleVar real_constant(ProgramDefinition& definition, std::uint64_t bits) {
    std::array<std::uint8_t, 8> bytes{};
    // Low byte first: a pattern ending in ...0708h is stored as 08h, 07h and so on.
    for (int i = 0; i < 8; ++i) bytes[i] = std::uint8_t(bits >> (8 * i));
    return {definition.initialized(bytes)};
}

void let(Basic& basic, DoubleVar target, const Real& value) {
    value.push(basic);
    // SI is set only after the push, because pushing a variable uses SI for its own offset.
    basic.regs().si = target.offset;
    basic.call(service::store_double);
}

void let(Basic& basic, SingleVar target, const Real& value) {
    value.push(basic);
    basic.regs().si = target.offset;
    basic.call(service::store_single);
}

void let(Basic& basic, IntVar target, const Real& value) { let(basic, target, to_integer(basic, value)); }

void let(Basic& basic, IntVar target, std::int16_t value) { basic.set_word(target.offset, std::uint16_t(value)); }

std::int16_t value(const Basic& basic, IntVar variable) { return std::int16_t(basic.word(variable.offset)); }

// Callers must take the result from the return value, since AX is overwritten by the next integer
// push.
std::int16_t to_integer(Basic& basic, const Real& value) {
    value.push(basic);
    basic.call(service::pop_int);
    return std::int16_t(basic.regs().ax);
}

std::int16_t sign(Basic& basic, const Real& value) {
    value.push(basic);
    basic.call(service::fp_sgn);
    return std::int16_t(basic.regs().ax);
}

Comparison compare(Basic& basic, const Real& left, const Real& right) {
    right.push(basic);
    left.push(basic);
    basic.call(service::fp_compare);
    const auto& r = basic.regs();
    // Unordered sets both flags, so it is tested first; otherwise it would pass for equal. For 3
    // against 5 only carry is set, giving less.
    if (r.carry() && r.zero()) return Comparison::unordered;
    if (r.zero()) return Comparison::equal;
    return r.carry() ? Comparison::less : Comparison::greater;
}

}  // namespace basic
