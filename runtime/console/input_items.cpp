// The items of an INPUT statement, taken one by one from the typed line:
// line_ptr is the next character, line_length the characters left.
// Nothing checks that an item is well formed or that the line has enough
// of them; a missing item is empty.
#include <vector>

#include "runtime/console/console_services.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/numbers/number_text.hpp"
#include "runtime/numbers/real_stack.hpp"
#include "runtime/strings/string_stack.hpp"

namespace runtime::console {

namespace {
class LineReader {
public:
    explicit LineReader(Runtime& runtime)
        : runtime_(runtime), at_(runtime.word(work_area::line_ptr)), left_(runtime.word(work_area::line_length)) {}

    bool at_end() const { return left_ == 0; }
    std::vector<std::uint8_t> rest() const {
        std::vector<std::uint8_t> bytes(left_);
        runtime_.memory().read_block(runtime_.data_seg(), at_, bytes);
        return bytes;
    }
    void skip(std::size_t count) {
        at_ = std::uint16_t(at_ + count);
        left_ = std::uint16_t(left_ - count);
    }
    std::uint8_t peek() const { return runtime_.byte(at_); }
    std::uint8_t take() {
        const std::uint8_t c = peek();
        ++at_;
        --left_;
        return c;
    }
    bool take_if(std::uint8_t c) {
        if (at_end() || peek() != c) return false;
        take();
        return true;
    }
    void skip_blanks() {
        while (!at_end() && (peek() == ' ' || peek() == '\t' || peek() == '\n')) take();
    }
    void store() {
        runtime_.set_word(work_area::line_ptr, at_);
        runtime_.set_word(work_area::line_length, left_);
    }

private:
    Runtime& runtime_;
    std::uint16_t at_;
    std::uint16_t left_;
};
}  // namespace

void input_number(Runtime& runtime) {
    LineReader line(runtime);
    line.skip_blanks();
    // the conversion stops at the first character that cannot continue the number
    const numbers::ParsedReal number = numbers::parse_real(line.rest());
    numbers::real_push(runtime);
    numbers::set_fac(runtime, number.value);
    if (number.status) runtime.set_byte(work_area::fp_status, std::uint8_t(*number.status));
    line.skip(number.consumed);
    line.skip_blanks();
    if (line.take_if(',')) line.skip_blanks();
    line.store();
}

void input_string(Runtime& runtime) {
    LineReader line(runtime);
    std::vector<std::uint8_t> item;
    line.skip_blanks();
    if (line.take_if('"')) {
        // a quoted item keeps its commas; without a closing quote it runs to the end of the line
        while (!line.at_end() && line.peek() != '"') item.push_back(line.take());
        line.take_if('"');
        line.skip_blanks();
    } else {
        // trailing blanks belong to the item
        while (!line.at_end() && line.peek() != ',') item.push_back(line.take());
    }
    line.take_if(',');
    line.store();
    push_new_string(runtime, item);
}

}  // namespace runtime::console
