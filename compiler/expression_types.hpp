#pragma once
// The type rules of expressions: what each operation, function and name
// yields, and the mismatches that are errors.
#include <map>
#include <set>
#include <string>

#include "compiler/analysis.hpp"

namespace compiler {

class ExpressionTypes {
public:
    ExpressionTypes(Diagnostics& diagnostics, Analysis& analysis) : diagnostics_(diagnostics), analysis_(analysis) {}

    // Sets the type of `e` and everything below it; records the variables it reads.
    void infer(Expression& e, std::multimap<std::string, SourcePosition>& reads);
    // The DEF FN whose body is being checked ("" outside), which it cannot call.
    void defining(std::string name) { defining_ = std::move(name); }
    bool array_used(const std::string& name) const { return used_arrays_.count(name) > 0; }
    static std::size_t array_bytes(const ArrayShape& shape);

private:
    void operation(Expression& e);
    void function(Expression& e);
    void element(Expression& e);
    void user_function(Expression& e);
    void mismatch(const Expression& e, const char* needed);

    Diagnostics& diagnostics_;
    Analysis& analysis_;
    std::string defining_;
    std::set<std::string> used_arrays_;
    std::multimap<std::string, SourcePosition>* reads_ = nullptr;
};

// The wider of two numeric types: integer < long < single < double.
ValueType wider(ValueType a, ValueType b);
std::size_t value_bytes(ValueType type);

}  // namespace compiler
