/*
 * Answers two questions about a value type: whether it is numeric, and what to call it in words.
 */
#include "compiler/ast.hpp"

namespace compiler {

bool is_numeric(ValueType type) { return type != ValueType::string; }

const char* type_name(ValueType type) {
    switch (type) {
    case ValueType::integer: return "integer";
    case ValueType::long_integer: return "long integer";
    case ValueType::single: return "single";
    case ValueType::double_real: return "double";
    case ValueType::string: return "string";
    }
    // Reached only by a value outside the enumerators.
    return "value";
}

}  // namespace compiler
