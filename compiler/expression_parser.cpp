/*
 * Builds expression trees by recursive descent, one call level for each binding strength.
 * expression() enters at the loosest level, binary() reads its operands at tighter levels, unary()
 * takes signs, and primary() reads constants, names, calls and parentheses. All of them consume
 * the same token stream and leave it just after what they parsed. Names get their type suffix here
 * and leaves get their types; the types of operations are worked out later by ExpressionTypes.
 */
#include <set>

#include "compiler/builtins.hpp"
#include "compiler/token_stream.hpp"

namespace compiler {

namespace {
// Binding strength, from the loosest: IMP EQV XOR OR AND NOT relations + - MOD \ * / (negation) ^
enum Level { imp, eqv, xor_, or_, and_, not_, relation, sum, modulo, int_div, product, negation, power };

// The word flag selects the match: is_word for spelled operators such as MOD, is_symbol for signs
// such as <=.
struct BinaryOperator {
    std::string_view text;
    bool word;
    Level level;
    Operator op;
};

constexpr BinaryOperator binary_operators[] = {
    {"IMP", true, imp, Operator::logical_imp},   {"EQV", true, eqv, Operator::logical_eqv},
    {"XOR", true, xor_, Operator::logical_xor},  {"OR", true, or_, Operator::logical_or},
    {"AND", true, and_, Operator::logical_and},  {"=", false, relation, Operator::equal},
    {"<>", false, relation, Operator::not_equal}, {"<", false, relation, Operator::less},
    {"<=", false, relation, Operator::less_equal}, {">", false, relation, Operator::greater},
    {">=", false, relation, Operator::greater_equal}, {"+", false, sum, Operator::add},
    {"-", false, sum, Operator::subtract},        {"MOD", true, modulo, Operator::modulo},
    {"\\", false, int_div, Operator::integer_divide}, {"*", false, product, Operator::multiply},
    {"/", false, product, Operator::divide},      {"^", false, power, Operator::power},
};

// Matches at the given level only. In 2 * 3 + 4 the product loop gets null at the + and returns,
// which leaves the + for the sum loop further out.
const BinaryOperator* binary_at(const Token& t, int level) {
    for (const BinaryOperator& b : binary_operators)
        if (b.level == level && (b.word ? t.is_word(b.text) : t.is_symbol(b.text))) return &b;
    return nullptr;
}

// Without b the node has one operand, and that count is how ExpressionTypes::operation tells
// negation and NOT from the binary operators.
ExpressionPtr operation(Operator op, SourcePosition at, ExpressionPtr a, ExpressionPtr b = nullptr) {
    auto e = std::make_unique<Expression>();
    e->kind = Expression::Kind::operation;
    e->op = op;
    e->position = at;
    e->operands.push_back(std::move(a));
    if (b) e->operands.push_back(std::move(b));
    return e;
}

ValueType constant_type(ConstantForm form) {
    switch (form) {
    case ConstantForm::integer: return ValueType::integer;
    case ConstantForm::long_integer: return ValueType::long_integer;
    case ConstantForm::single: return ValueType::single;
    case ConstantForm::double_real: return ValueType::double_real;
    }
    return ValueType::single;
}
}  // namespace

ValueType suffix_type(char suffix) {
    switch (suffix) {
    case '%': return ValueType::integer;
    case '&': return ValueType::long_integer;
    case '#': return ValueType::double_real;
    case '$': return ValueType::string;
    default: return ValueType::single;
    }
}

// Built-in function names count as keywords too, so target() refuses them as variables.
bool is_keyword(std::string_view word) {
    static const std::set<std::string_view> keywords = {
        "AND", "AS", "BASE", "BEEP", "CALL", "CHAIN", "CHDIR", "CIRCLE", "CLEAR", "CLOSE", "CLS", "DATA",
        "DEF", "DEFDBL", "DEFINT", "DEFLNG", "DEFSNG", "DEFSTR", "DIM", "ELSE", "ELSEIF", "END", "EQV",
        "ERASE", "ERROR", "FIELD", "FILES", "FOR", "GET", "GOSUB", "GOTO", "IF", "IMP", "INPUT", "INTERRUPT",
        "KILL", "LET", "LINE", "LOCATE", "LPRINT", "LSET", "MKDIR", "MOD", "NAME", "NEXT", "NOT", "ON",
        "OPEN", "OPTION", "OR", "OUT", "PLAY", "POKE", "PRESET", "PRINT", "PSET", "PUT", "RANDOMIZE", "READ",
        "REM", "RESTORE", "RESUME", "RETURN", "RMDIR", "RSET", "RUN", "SEEK", "SEG", "SOUND", "SPC", "STEP",
        "STOP", "SWAP", "TAB", "THEN", "TO", "USING", "WEND", "WHILE", "WRITE", "XOR", "APPEND", "OUTPUT",
        "RANDOM", "BINARY", "LEN", "FN", "TRON", "TROFF",
    };
    return keywords.count(word) > 0 || find_builtin(word) != nullptr;
}

// The index into the suffixes follows the order of ValueType. If names in C default to single,
// COUNT becomes COUNT!, so both spellings mean one variable. The word must not be empty.
std::string ExpressionParser::typed_name(const std::string& word) const {
    const char last = word.back();
    if (last == '%' || last == '&' || last == '!' || last == '#' || last == '$') return word;
    return word + "%&!#$"[int(types_.of(word[0]))];
}

ValueType ExpressionParser::type_of_name(const std::string& typed) const { return suffix_type(typed.back()); }

ExpressionPtr ExpressionParser::expression() { return binary(imp); }

ExpressionPtr ExpressionParser::binary(int level) {
    // NOT reads its operand at its own level, so NOT NOT A nests. Relations bind tighter, so NOT A
    // = B means NOT (A = B).
    if (level == not_) {
        if (tokens_.peek().is_word("NOT")) {
            const SourcePosition at = tokens_.next().position;
            return operation(Operator::logical_not, at, binary(not_));
        }
        return binary(relation);
    }
    if (level == negation) return unary();
    if (level == power) {
        // The loop groups to the left: 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2, or 64, not 512.
        ExpressionPtr left = primary();
        while (const BinaryOperator* b = binary_at(tokens_.peek(), power)) {
            const SourcePosition at = tokens_.next().position;
            // the exponent may carry its own sign: 2 ^ -1
            ExpressionPtr right = tokens_.peek().is_symbol("-") || tokens_.peek().is_symbol("+") ? unary() : primary();
            left = operation(b->op, at, std::move(left), std::move(right));
        }
        return left;
    }
    // The right operand is read one level tighter, so operators of equal strength group to the
    // left: 10 - 4 - 3 is (10 - 4) - 3, or 3. Reading it at the same level would give 10 - (4 -
    // 3), or 9.
    ExpressionPtr left = binary(level + 1);
    while (const BinaryOperator* b = binary_at(tokens_.peek(), level)) {
        const SourcePosition at = tokens_.next().position;
        left = operation(b->op, at, std::move(left), binary(level + 1));
    }
    return left;
}

ExpressionPtr ExpressionParser::unary() {
    // A sign covers the whole power after it: -2 ^ 2 is -(2 ^ 2), or -4. A plus sign leaves no
    // node in the tree.
    if (tokens_.peek().is_symbol("-")) {
        const SourcePosition at = tokens_.next().position;
        return operation(Operator::negate, at, unary());
    }
    if (tokens_.accept_symbol("+")) return unary();
    return binary(power);
}

ExpressionPtr ExpressionParser::primary() {
    const Token& t = tokens_.peek();
    auto e = std::make_unique<Expression>();
    e->position = t.position;
    switch (t.kind) {
    case TokenKind::number:
        e->kind = Expression::Kind::constant;
        e->number = t.number;
        e->type = constant_type(t.number_form);
        tokens_.next();
        return e;
    case TokenKind::string:
        e->kind = Expression::Kind::string_constant;
        e->name = t.text;
        e->type = ValueType::string;
        // Recorded without a throw, so parsing goes on and can find further errors.
        if (t.text.size() > 255) tokens_.diagnostics().error(t.position, "a string constant holds at most 255 characters");
        tokens_.next();
        return e;
    case TokenKind::symbol:
        // Parentheses leave no node of their own; the shape of the tree keeps the grouping.
        if (t.is_symbol("(")) {
            tokens_.next();
            ExpressionPtr inner = expression();
            tokens_.expect_symbol(")");
            return inner;
        }
        break;
    case TokenKind::word: {
        const Token name = tokens_.next();
        if (name.text.starts_with("FN") && name.text.size() > 2) {
            e->kind = Expression::Kind::user_function;
            e->name = typed_name(name.text);
            e->type = type_of_name(e->name);
            if (tokens_.peek().is_symbol("(")) e->operands = arguments();
            return e;
        }
        // This test must come before is_keyword, which is also true for built-ins and would reject
        // every function call.
        if (find_builtin(name.text)) return call(name);
        if (is_keyword(name.text)) {
            tokens_.diagnostics().error(name.position, "'" + name.text + "' cannot stand in an expression");
            throw SyntaxError{};
        }
        return named(name);
    }
    default: break;
    }
    tokens_.fail("expected an expression");
}

ExpressionPtr ExpressionParser::call(const Token& name) {
    auto e = std::make_unique<Expression>();
    e->kind = Expression::Kind::function;
    e->position = name.position;
    e->name = name.text;
    e->type = find_builtin(name.text)->result;
    // A name without parentheses, such as INKEY$, and one with empty parentheses both give no
    // operands. The count is checked later, in ExpressionTypes::function.
    if (!tokens_.peek().is_symbol("(")) return e;
    tokens_.next();
    if (tokens_.accept_symbol(")")) return e;
    do {
        // INPUT$(n, #f) and EOF(#f) may write their channel number with '#'
        tokens_.accept_symbol("#");
        e->operands.push_back(expression());
    } while (tokens_.accept_symbol(","));
    tokens_.expect_symbol(")");
    return e;
}

std::vector<ExpressionPtr> ExpressionParser::arguments() {
    std::vector<ExpressionPtr> list;
    tokens_.expect_symbol("(");
    // At least one argument is needed: in A() the closing parenthesis reaches primary(), which
    // expects an expression.
    do list.push_back(expression());
    while (tokens_.accept_symbol(","));
    tokens_.expect_symbol(")");
    return list;
}

ExpressionPtr ExpressionParser::target() {
    const Token& t = tokens_.peek();
    // Tested on the peeked token, so the offending word has not been consumed when the failure is
    // reported.
    if (t.kind != TokenKind::word || is_keyword(t.text) || t.text.starts_with("FN")) tokens_.fail("expected a variable");
    return named(tokens_.next());
}

ExpressionPtr ExpressionParser::named(const Token& name) {
    auto e = std::make_unique<Expression>();
    e->position = name.position;
    e->name = typed_name(name.text);
    e->type = type_of_name(e->name);
    // Only the parenthesis tells the kinds apart, so A and A(1) share a typed name;
    // ExpressionTypes keeps them in separate tables.
    if (tokens_.peek().is_symbol("(")) {
        e->kind = Expression::Kind::element;
        e->operands = arguments();
    } else {
        e->kind = Expression::Kind::variable;
    }
    return e;
}

}  // namespace compiler
