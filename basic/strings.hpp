#pragma once
// String variables, string constants and string expressions as compiled
// code has them.
//
// A string variable is a 4-byte descriptor in the data segment; a string
// constant is a counted string in the program's constant area.  A string
// expression is a small tree; evaluating it emits the service calls
// compiled code would: the operands pushed on the library's string stack
// from left to right (22h for a variable, a reference; 24h for a constant,
// a temporary copy), then the operation, whose result replaces its
// operands there.  Integer arguments go in AX (and BX for the start of a
// MID$ with a length).  Statements pop the final value: LET (4Ah) hands a
// temporary's body to the variable, LSET, RSET and MID$ (25h, 47h, 26h,
// 27h) write into its body.
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "basic/basic.hpp"
#include "basic/node_pool.hpp"
#include "basic/program_definition.hpp"
#include "basic/values.hpp"

namespace basic {

struct StringVar {
    std::uint16_t offset = 0;  // of its descriptor in the data segment
};
struct StringConst {
    std::uint16_t offset = 0;  // in the constant area
};

// Storage declared while the program is defined.
StringVar string_variable(ProgramDefinition& definition);
StringConst string_constant(ProgramDefinition& definition, std::string_view text);

class String {
public:
    String(StringVar variable);    // 22h
    String(StringConst constant);  // 24h
    // The counted string compiled code has put into the scratch buffer (23h).
    static String scratch();
    // A string another service leaves on the string stack (STR$, CHR$, INKEY$...):
    // `pushes(basic)` makes the calls, with any operands they need.
    template <typename Pushes>
    static String pushed_by(Pushes pushes) {
        void* block = node_pool::allocate(sizeof(Pushed<Pushes>));
        try {
            return String(new (block) Pushed<Pushes>(std::move(pushes)));
        } catch (...) {
            node_pool::release(block, sizeof(Pushed<Pushes>));
            throw;
        }
    }

    String(const String& other) noexcept : leaf_(other.leaf_), operand_(other.operand_), node_(other.node_) {
        if (node_) ++node_->owners;
    }
    String(String&& other) noexcept
        : leaf_(other.leaf_), operand_(other.operand_), node_(std::exchange(other.node_, nullptr)) {}
    String& operator=(String other) noexcept {
        std::swap(leaf_, other.leaf_);
        std::swap(operand_, other.operand_);
        std::swap(node_, other.node_);
        return *this;
    }
    ~String() {
        if (node_ && --node_->owners == 0) node_->discard();
    }

    friend String operator+(String left, String right);  // 0Dh

    // Leaves the value on top of the string stack.
    void push(Basic& basic) const;

private:
    // A node counts the strings that hold it (not across threads: an
    // expression is built and evaluated by the statement that makes it).
    struct Node {
        mutable std::uint32_t owners = 1;
        virtual void push(Basic& basic) const = 0;
        // Destroys the node and gives its block back to the pool.
        virtual void discard() const noexcept = 0;

    protected:
        ~Node() = default;
    };
    template <typename Pushes>
    struct Pushed final : Node {
        explicit Pushed(Pushes calls) : pushes(std::move(calls)) {}
        void push(Basic& basic) const override { pushes(basic); }
        void discard() const noexcept override {
            auto* self = const_cast<Pushed*>(this);
            self->~Pushed();
            node_pool::release(self, sizeof(Pushed));
        }
        Pushes pushes;
    };

    // A variable, a constant or the scratch buffer is held in place; anything
    // else is a node it shares.
    enum class Leaf : std::uint8_t { none, variable, constant, scratch };
    String(Leaf leaf, std::uint16_t operand) : leaf_(leaf), operand_(operand) {}
    explicit String(const Node* node) : node_(node) {}
    Leaf leaf_ = Leaf::none;
    std::uint16_t operand_ = 0;  // offset of a variable's descriptor or of a constant
    const Node* node_ = nullptr;
};

String left(String x, std::int16_t n);                  // 80h
String right(String x, std::int16_t n);                 // 87h
String mid(String x, std::int16_t p);                   // 81h
String mid(String x, std::int16_t p, std::int16_t n);   // 82h
String lcase(String x);                                 // 7Fh
String ucase(String x);                                 // 8Dh
String string_of(std::int16_t n, String x);             // 8Bh, STRING$(n, x$)
String using_number(Real value);                        // 55h: with the next numeric field
String using_string(String x);                          // 56h

// Statements.
void let(Basic& basic, StringVar target, const String& value);  // 4Ah
void lset(Basic& basic, StringVar target, const String& value);  // 25h
void rset(Basic& basic, StringVar target, const String& value);  // 47h
void mid_assign(Basic& basic, StringVar target, std::int16_t p, const String& value);                  // 26h
void mid_assign(Basic& basic, StringVar target, std::int16_t p, std::int16_t n, const String& value);  // 27h
// The variable's body released (45h) and the variable emptied, as ERASE does.
void free_string(Basic& basic, StringVar target);
void using_format(Basic& basic, const String& format);  // 54h

// Functions with an integer result.
std::int16_t len(Basic& basic, const String& x);   // 67h
std::int16_t asc(Basic& basic, const String& x);   // 58h
std::int16_t cvi(Basic& basic, const String& x);   // 5Dh
std::int16_t instr(Basic& basic, const String& a, const String& b);                  // 64h
std::int16_t instr(Basic& basic, std::int16_t n, const String& a, const String& b);  // 65h

// 09h: the flags an unsigned comparison of a$ with b$ leaves.
struct StringOrder {
    bool equal = false;  // ZF
    bool below = false;  // CF
};
StringOrder compare_strings(Basic& basic, const String& a, const String& b);

// Functions with a real result.
Real val(String x);  // 76h
Real cvd(String x);  // 5Ch
Real cvs(String x);  // 5Eh

// The characters a variable holds now, read through its descriptor.
std::string text(Basic& basic, StringVar variable);

}  // namespace basic
