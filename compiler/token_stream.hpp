#pragma once
// The parser's view of the tokens: one position, look-ahead, and the
// expectations that report an error when they fail.
#include <array>
#include <string>
#include <vector>

#include "compiler/ast.hpp"
#include "compiler/diagnostics.hpp"
#include "compiler/token.hpp"

namespace compiler {

// Thrown to leave a statement that cannot be parsed; the parser resumes at the next one.
struct SyntaxError {};

class TokenStream {
public:
    TokenStream(std::vector<Token> tokens, Diagnostics& diagnostics)
        : tokens_(std::move(tokens)), diagnostics_(diagnostics) {}

    const Token& peek(std::size_t ahead = 0) const {
        return tokens_[std::min(position_ + ahead, tokens_.size() - 1)];
    }
    const Token& next() { return tokens_[position_ < tokens_.size() - 1 ? position_++ : position_]; }
    bool accept_symbol(std::string_view s) { return peek().is_symbol(s) ? (next(), true) : false; }
    bool accept_word(std::string_view w) { return peek().is_word(w) ? (next(), true) : false; }
    void expect_symbol(std::string_view s) {
        if (!accept_symbol(s)) fail("expected '" + std::string(s) + "'");
    }
    void expect_word(std::string_view w) {
        if (!accept_word(w)) fail("expected " + std::string(w));
    }
    // The statement ends at ':', the end of the line, or ELSE of a one-line IF.
    bool at_statement_end() const {
        const Token& t = peek();
        return t.kind == TokenKind::end_of_line || t.kind == TokenKind::end_of_file || t.is_symbol(":") ||
               t.is_word("ELSE");
    }
    [[noreturn]] void fail(const std::string& message) const {
        diagnostics_.error(peek().position, message + describe_found());
        throw SyntaxError{};
    }
    void skip_statement() {
        while (!at_statement_end()) next();
    }
    void skip_line() {
        while (peek().kind != TokenKind::end_of_line && peek().kind != TokenKind::end_of_file) next();
    }
    Diagnostics& diagnostics() { return diagnostics_; }

private:
    std::string describe_found() const {
        const Token& t = peek();
        switch (t.kind) {
        case TokenKind::end_of_line:
        case TokenKind::end_of_file: return " at the end of the line";
        case TokenKind::string: return " before a string";
        case TokenKind::number: return " before '" + t.text + "'";
        default: return " before '" + t.text + "'";
        }
    }

    std::vector<Token> tokens_;
    Diagnostics& diagnostics_;
    std::size_t position_ = 0;
};

// The type of each first letter, as DEFINT, DEFSTR and the others set it.
class DefaultTypes {
public:
    DefaultTypes() { types_.fill(ValueType::single); }
    ValueType of(char letter) const { return types_[std::size_t(letter - 'A')]; }
    void set(char first, char last, ValueType type) {
        for (char c = first; c <= last; ++c) types_[std::size_t(c - 'A')] = type;
    }

private:
    std::array<ValueType, 26> types_{};
};

bool is_keyword(std::string_view word);
ValueType suffix_type(char suffix);

// Expressions; `types` gives names without a suffix their type.
class ExpressionParser {
public:
    ExpressionParser(TokenStream& tokens, const DefaultTypes& types) : tokens_(tokens), types_(types) {}

    ExpressionPtr expression();
    // A variable or an array element that can be assigned.
    ExpressionPtr target();
    // A name with its type suffix made explicit ("A" -> "A!").
    std::string typed_name(const std::string& word) const;
    ValueType type_of_name(const std::string& typed) const;

private:
    ExpressionPtr binary(int level);
    ExpressionPtr unary();
    ExpressionPtr primary();
    ExpressionPtr call(const Token& name);
    // A variable, or an array element when parentheses follow.
    ExpressionPtr named(const Token& name);
    std::vector<ExpressionPtr> arguments();

    TokenStream& tokens_;
    const DefaultTypes& types_;
};

}  // namespace compiler
