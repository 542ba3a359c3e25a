#pragma once
// The program as the parser leaves it: lines of statements over expression
// trees.  Block structure (FOR/NEXT, WHILE/WEND, block IF) stays flat, one
// statement after the other, as in the source; the checks pair the
// statements and the code generator follows the same pairing.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compiler/diagnostics.hpp"

namespace compiler {

enum class ValueType { integer, long_integer, single, double_real, string };

bool is_numeric(ValueType type);
const char* type_name(ValueType type);

enum class Operator {
    add, subtract, multiply, divide, integer_divide, modulo, power, negate,
    equal, not_equal, less, less_equal, greater, greater_equal,
    logical_not, logical_and, logical_or, logical_xor, logical_eqv, logical_imp,
};

struct Expression;
using ExpressionPtr = std::unique_ptr<Expression>;

struct Expression {
    enum class Kind {
        constant,         // `number`
        string_constant,  // `name` holds the text
        variable,         // `name` with its type suffix ("A!", "N$")
        element,          // array `name`, subscripts in `operands`
        operation,        // `op` over `operands` (one or two)
        function,         // built-in function `name`, arguments in `operands`
        user_function,    // DEF FN `name`, arguments in `operands`
    };
    Kind kind = Kind::constant;
    SourcePosition position;
    ValueType type = ValueType::single;  // of the value; constants and variables have it from the parse
    double number = 0;
    std::string name;
    Operator op = Operator::add;
    std::vector<ExpressionPtr> operands;
};

// A jump target: a line number or a label.
struct LineReference {
    SourcePosition position;
    std::optional<long> number;
    std::string label;
};

enum class PrintSeparator { none, semicolon, comma };

struct PrintItem {
    enum class Kind { value, tab, spc };
    Kind kind = Kind::value;
    ExpressionPtr value;
    PrintSeparator separator = PrintSeparator::none;  // the one written behind the item
};

struct Statement;
using Statements = std::vector<Statement>;

struct Statement {
    // Each kind is one statement of the language; what its fields hold is written beside it.
    enum class Kind {
        let,           // targets[0] = operands[0]
        print,         // channel: operands[0] if has_channel; `items`; `format` for USING
        lprint,        // `items`, `format`
        write,         // channel optional, operands
        input,         // prompt `text`, `question` flag, `targets`; channel optional
        line_input,    // prompt `text`, targets[0]; channel optional
        if_then,       // operands[0] condition; `then_part`, `else_part` (one-line IF)
        if_block,      // operands[0]: IF ... THEN at the end of a line
        else_if,       // operands[0]
        else_block,
        end_if,
        for_loop,      // targets[0] counter; operands: start, limit, [step]
        next,          // targets: counters named (may be none)
        while_loop,    // operands[0]
        wend,
        go_to,         // references[0]
        go_sub,        // references[0]
        return_from,
        on_goto,       // operands[0] selector; references
        on_gosub,
        on_error_goto, // references[0], or none for ON ERROR GOTO 0
        resume,        // resume_kind; references[0] for a line
        error,         // operands[0]
        end,
        stop,
        data,          // data items (already in the program's DATA list)
        read,          // targets
        restore,       // references[0] optional
        dim,           // targets: array elements whose operands are the upper bounds
        def_fn,        // `name`, `parameters`, operands[0] body
        call_service,  // simple statements: `name` = keyword, operands as written
        swap,          // targets[0], targets[1]
    };
    Kind kind = Kind::end;
    SourcePosition position;
    std::string name;  // keyword of a call_service statement, DEF FN name
    std::string text;  // prompt
    bool question = true;
    bool stay_on_line = false;  // INPUT; and LINE INPUT;: the cursor stays behind the input
    bool has_channel = false;
    std::vector<ExpressionPtr> operands;
    std::vector<ExpressionPtr> targets;  // variables and array elements that are assigned
    std::vector<LineReference> references;
    std::vector<PrintItem> items;
    ExpressionPtr format;  // PRINT USING
    Statements then_part, else_part;
    std::vector<ExpressionPtr> parameters;  // DEF FN parameters (variables)
    enum class ResumeKind { same, next, line } resume_kind = ResumeKind::same;
};

struct Line {
    SourcePosition position;
    std::optional<long> number;
    std::string label;
    Statements statements;
};

struct DataItem {
    std::string text;
    std::size_t line_index = 0;  // of the line it stands on
};

struct Program {
    std::vector<Line> lines;
    std::vector<DataItem> data;  // every DATA item, in source order
};

}  // namespace compiler
