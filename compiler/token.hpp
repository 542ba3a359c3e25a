#pragma once
// The tokens of a BASIC source line.
#include <string>

#include "compiler/diagnostics.hpp"

namespace compiler {

enum class TokenKind {
    number,       // a numeric constant; `number` and `number_type` hold it
    string,       // a quoted string; `text` without the quotes
    word,         // a keyword or a name, upper-cased, with its type suffix (`A$`, `LEFT$`)
    symbol,       // + - * / \ ^ = < > <= >= <> ( ) , ; : #
    data_items,   // the raw text behind DATA, up to the end of the statement
    end_of_line,
    end_of_file,
};

// The type a constant's form gives it.
enum class ConstantForm { integer, long_integer, single, double_real };

struct Token {
    TokenKind kind = TokenKind::end_of_file;
    SourcePosition position;
    std::string text;
    double number = 0;
    ConstantForm number_form = ConstantForm::integer;

    bool is(TokenKind k, std::string_view t) const { return kind == k && text == t; }
    bool is_symbol(std::string_view t) const { return is(TokenKind::symbol, t); }
    bool is_word(std::string_view t) const { return is(TokenKind::word, t); }
};

}  // namespace compiler
