#pragma once
// Places in the program's code that the library transfers control to: the
// ON ERROR handler, entered by the raise routine, and the targets of ON n
// GOSUB.  Each label is code behind the call window whose host entry unwinds
// the C++ body with LabelReached, so the body continues at the catch that
// stands for that place, with the machine's stack as the library left it.
#include <cstdint>
#include <functional>

#include "basic/basic.hpp"
#include "basic/program_definition.hpp"

namespace basic {

struct Label {
    std::uint16_t offset = 0;  // in the code segment
    friend bool operator==(Label, Label) = default;
};

struct LabelReached {
    Label label;
};

// Labels 0..count-1 behind the call window; the program's code region must
// hold them (regions.code_bytes).
class Labels {
public:
    static constexpr std::uint16_t first = code_layout::call_window + code_layout::call_window_bytes;
    static constexpr std::uint16_t bytes_each = 4;
    static constexpr std::uint16_t code_bytes(int count) {
        return std::uint16_t(first - code_layout::entry + count * bytes_each);
    }

    explicit Labels(int count) : count_(count) {}
    Label operator[](int i) const { return {std::uint16_t(first + i * bytes_each)}; }
    int index(Label label) const { return (label.offset - first) / bytes_each; }
    // Writes the labels' code into the running program's code segment.
    void place(Basic& basic) const;

private:
    int count_ = 0;
};

// ON ERROR GOTO label (2Ah); RESUME (44h), after which the body goes on where it chooses.
void on_error_goto(Basic& basic, Label handler);
void resume(Basic& basic);
// ERR, the number of the error being handled.
std::int16_t err(const Basic& basic);

// ON selector GOSUB targets (2Bh): when the library selects target k, `run`
// is called with k (1-based) and the RETURN follows: the word the library
// pushed is taken off the stack.  An unselected value continues behind.
void on_gosub(Basic& basic, std::int16_t selector, std::span<const Label> targets,
              const std::function<void(int)>& run);

}  // namespace basic
