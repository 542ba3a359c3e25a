/*
 * Builds string expressions as trees of shared nodes and turns them into library calls only when a
 * value is needed. The factories and operators make no calls; they record a service number, its
 * integer arguments and the operand subtrees. Text::push walks the tree and leaves one result on
 * the string stack, which the statements and functions then hand to a service of their own.
 * Pushing the same Text again repeats its calls, so a key is asked for anew.
 */
#include "basic/string_values.hpp"

namespace basic {

namespace service {
constexpr std::uint8_t string_compare = 0x09, string_concat = 0x0D, push_string_var = 0x22;
constexpr std::uint8_t push_string_const = 0x24, assign_string = 0x4A, using_set_format = 0x54;
constexpr std::uint8_t using_number = 0x55, asc = 0x58, instr = 0x64, len = 0x67, val = 0x76, chr = 0x78;
constexpr std::uint8_t inkey = 0x7C, left = 0x80, mid = 0x82, right = 0x87, str_number = 0x88;
constexpr std::uint8_t str_number_digits = 0x89, string_chars = 0x8A, store_double = 0x95;
}  // namespace service

// One operation of a tree. Which fields count depends on kind: operand for variables and
// constants, value for real functions, left alone for a substring, left and right for a
// concatenation. Children are shared and const, so copies of a Text can hold the same subtree.
struct Text::Node {
    enum class Kind { variable, constant, real_function, character, repeated, key, concat, substring };
    Kind kind = Kind::constant;
    std::uint8_t service = 0;
    std::uint16_t operand = 0;     // variable or constant offset
    std::uint16_t ax = 0, bx = 0;  // integer arguments of the service
    std::shared_ptr<const Real> value;
    std::shared_ptr<const Node> left, right;
};

namespace {
using Node = Text::Node;

// Walks the tree depth first, so operands are on the string stack before the service that works on
// them. For a$ + left(b$, 3), both variables, the calls are 22h, 22h, 80h with AX = 3, then 0Dh.
void evaluate(Basic& basic, const Node& node) {
    auto& r = basic.regs();
    switch (node.kind) {
    case Node::Kind::variable:
        r.si = node.operand;
        basic.call(service::push_string_var);
        return;
    case Node::Kind::constant:
        r.si = node.operand;
        basic.call(service::push_string_const);
        return;
    case Node::Kind::real_function:
        // The value is pushed before AX is loaded, because whatever the push runs can change AX.
        node.value->push(basic);
        r.ax = node.ax;
        basic.call(node.service);
        return;
    case Node::Kind::character:
    case Node::Kind::repeated:
    case Node::Kind::key:
        r.ax = node.ax;
        r.bx = node.bx;
        basic.call(node.service);
        return;
    case Node::Kind::concat:
        evaluate(basic, *node.left);
        evaluate(basic, *node.right);
        basic.call(service::string_concat);
        return;
    case Node::Kind::substring:
        evaluate(basic, *node.left);
        // AX and BX are loaded only after the operand is evaluated, since a nested substring sets
        // the same registers for its own call.
        r.ax = node.ax;
        r.bx = node.bx;
        basic.call(node.service);
        return;
    }
}

std::shared_ptr<Node> make(Node::Kind kind, std::uint8_t service = 0) {
    auto node = std::make_shared<Node>();
    node->kind = kind;
    node->service = service;
    return node;
}
}  // namespace

// The 4 bytes are zero at every run, so the variable starts with length 0.
StringVar string_variable(ProgramDefinition& definition) { return {definition.variable(4)}; }

StringConstant string_constant(ProgramDefinition& definition, std::string_view text) {
    return {definition.constant(text)};
}

Text::Text(StringVar variable) {
    auto node = make(Node::Kind::variable);
    node->operand = variable.offset;
    node_ = std::move(node);
}

Text::Text(StringConstant constant) {
    auto node = make(Node::Kind::constant);
    node->operand = constant.offset;
    node_ = std::move(node);
}

Text Text::number(Real value) {
    auto node = make(Node::Kind::real_function, service::str_number);
    node->value = std::make_shared<const Real>(std::move(value));
    return Text(std::move(node));
}

Text Text::number(Real value, std::int16_t digits) {
    auto node = make(Node::Kind::real_function, service::str_number_digits);
    node->value = std::make_shared<const Real>(std::move(value));
    node->ax = std::uint16_t(digits);
    return Text(std::move(node));
}

Text Text::formatted(Real value) {
    auto node = make(Node::Kind::real_function, service::using_number);
    node->value = std::make_shared<const Real>(std::move(value));
    return Text(std::move(node));
}

Text Text::character(std::int16_t code) {
    auto node = make(Node::Kind::character, service::chr);
    node->ax = std::uint16_t(code);
    return Text(std::move(node));
}

// The count goes in BX and the code in AX: repeated(5, 42) calls 8Ah with BX = 5 and AX = 42.
Text Text::repeated(std::int16_t count, std::int16_t code) {
    auto node = make(Node::Kind::repeated, service::string_chars);
    node->bx = std::uint16_t(count);
    node->ax = std::uint16_t(code);
    return Text(std::move(node));
}

Text Text::key() { return Text(make(Node::Kind::key, service::inkey)); }

Text operator+(Text left, Text right) {
    auto node = make(Node::Kind::concat);
    node->left = std::move(left.node_);
    node->right = std::move(right.node_);
    return Text(std::move(node));
}

Text left(Text text, std::int16_t count) {
    auto node = make(Node::Kind::substring, service::left);
    node->left = std::move(text.node_);
    node->ax = std::uint16_t(count);
    return Text(std::move(node));
}

Text right(Text text, std::int16_t count) {
    auto node = make(Node::Kind::substring, service::right);
    node->left = std::move(text.node_);
    node->ax = std::uint16_t(count);
    return Text(std::move(node));
}

Text mid(Text text, std::int16_t position, std::int16_t count) {
    auto node = make(Node::Kind::substring, service::mid);
    node->left = std::move(text.node_);
    node->bx = std::uint16_t(position);
    node->ax = std::uint16_t(count);
    return Text(std::move(node));
}

void Text::push(Basic& basic) const { evaluate(basic, *node_); }

void assign(Basic& basic, StringVar target, const Text& value) {
    value.push(basic);
    basic.regs().si = target.offset;
    basic.call(service::assign_string);
}

// The store takes the number VAL has just produced, so no other service may run between the two
// calls.
void let_val(Basic& basic, DoubleVar target, const Text& text) {
    text.push(basic);
    basic.call(service::val);
    basic.regs().si = target.offset;
    basic.call(service::store_double);
}

void using_format(Basic& basic, const Text& format) {
    format.push(basic);
    basic.call(service::using_set_format);
}

std::int16_t len(Basic& basic, const Text& text) {
    text.push(basic);
    basic.call(service::len);
    return std::int16_t(basic.regs().ax);
}

std::int16_t instr(Basic& basic, const Text& within, const Text& sought) {
    within.push(basic);
    sought.push(basic);
    basic.call(service::instr);
    return std::int16_t(basic.regs().ax);
}

std::int16_t asc(Basic& basic, const Text& text) {
    text.push(basic);
    basic.call(service::asc);
    return std::int16_t(basic.regs().ax);
}

// The answer is the zero flag left by the comparison, so it must be read before any other call.
bool equal(Basic& basic, const Text& left, const Text& right) {
    left.push(basic);
    right.push(basic);
    basic.call(service::string_compare);
    return basic.regs().zero();
}

// Bit 15 of the first word is the reference flag and not part of the length: 8005h gives length 5.
Descriptor descriptor(const Basic& basic, StringVar variable) {
    return {std::uint16_t(basic.word(variable.offset) & 0x7FFF), basic.word(std::uint16_t(variable.offset + 2))};
}

}  // namespace basic
