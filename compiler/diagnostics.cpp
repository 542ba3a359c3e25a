/*
 * Collects errors and warnings as they are found, counting the errors so that has_errors() needs
 * no search, and sorts or formats them on request.
 */
#include "compiler/diagnostics.hpp"

#include <algorithm>

namespace compiler {

void Diagnostics::error(SourcePosition at, std::string message) {
    all_.push_back({at, Severity::error, std::move(message)});
    ++errors_;
}

void Diagnostics::warning(SourcePosition at, std::string message) {
    all_.push_back({at, Severity::warning, std::move(message)});
}

std::vector<Diagnostic> Diagnostics::sorted() const {
    std::vector<Diagnostic> out = all_;
    // Stability keeps messages at one position in the order they were recorded; 3:9 precedes 10:2
    // because lines compare first, as numbers.
    std::stable_sort(out.begin(), out.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return a.position.line != b.position.line ? a.position.line < b.position.line
                                                  : a.position.column < b.position.column;
    });
    return out;
}

std::string format(std::string_view file, const Diagnostic& d) {
    return std::string(file) + ":" + std::to_string(d.position.line) + ":" + std::to_string(d.position.column) +
           (d.severity == Severity::error ? ": error: " : ": warning: ") + d.message;
}

}  // namespace compiler
