#pragma once
// What the compiler tells the user about a program: errors and warnings, each
// at a line and column of the source, printed in the form editors jump to
// (`FILE:LINE:COLUMN: error: message`).
#include <string>
#include <string_view>
#include <vector>

namespace compiler {

struct SourcePosition {
    int line = 1;    // from 1
    int column = 1;  // from 1, in bytes
};

enum class Severity { error, warning };

struct Diagnostic {
    SourcePosition position;
    Severity severity = Severity::error;
    std::string message;
};

class Diagnostics {
public:
    void error(SourcePosition at, std::string message);
    void warning(SourcePosition at, std::string message);

    bool has_errors() const { return errors_ > 0; }
    // In source order; one compile reports every error of the file.
    std::vector<Diagnostic> sorted() const;
    const std::vector<Diagnostic>& all() const { return all_; }

private:
    std::vector<Diagnostic> all_;
    int errors_ = 0;
};

// "FILE:LINE:COLUMN: error: message"
std::string format(std::string_view file, const Diagnostic& diagnostic);

}  // namespace compiler
