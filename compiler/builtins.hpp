#pragma once
// The built-in functions of the language: their names, argument types and
// result types.  How each is compiled lives in the code generator.
#include <optional>
#include <string_view>
#include <vector>

#include "compiler/ast.hpp"

namespace compiler {

enum class Parameter { number, text };

struct Builtin {
    std::string_view name;
    ValueType result;
    std::vector<Parameter> parameters;
    std::size_t required = 0;  // the rest are optional
};

// The function of that name, or none.
const Builtin* find_builtin(std::string_view name);

}  // namespace compiler
