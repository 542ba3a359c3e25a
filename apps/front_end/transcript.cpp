#include "apps/front_end/transcript.hpp"

#include "platform/code_page_437.hpp"

namespace apps {

namespace {
// Control characters as themselves, every other code as its Unicode character.
std::string transcript_text(std::uint8_t code) {
    if (code < 0x20) return std::string(1, char(code));
    return platform::cp437_to_utf8(code);
}
}  // namespace

void Transcript::receive(std::uint8_t code, platform::CursorPosition cursor_after) {
    // A control character moves the cursor its own way: it ends the run and is logged as it comes.
    if (code < 0x20 || cursor_after.column == 0) {
        flush();
        repeated_texts_.clear();
        write_(transcript_text(code));
        return;
    }
    const platform::CursorPosition written_at{cursor_after.row, std::uint8_t(cursor_after.column - 1)};
    if (run_.empty() || !(written_at == run_end_)) {
        flush();
        run_start_ = written_at;
    }
    run_ += transcript_text(code);
    run_end_ = cursor_after;
}

void Transcript::flush() {
    if (run_.empty()) return;
    if (!(run_start_ == repeated_at_)) {
        repeated_texts_.clear();
        repeated_at_ = run_start_;
    }
    if (repeated_texts_.insert(run_).second) write_(run_);
    run_.clear();
}

}  // namespace apps
