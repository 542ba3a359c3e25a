#include "basic/control_flow.hpp"

#include <cstdio>
#include <vector>

#include "runtime/dispatch/work_area.hpp"

namespace basic {

namespace {
constexpr std::uint8_t near_call[] = {0xE8, 0x00, 0x00};  // call to the next instruction: the hand-back
constexpr std::uint8_t near_return[] = {0xC3};

void put_word(std::uint8_t* at, std::uint16_t word) {
    at[0] = std::uint8_t(word);
    at[1] = std::uint8_t(word >> 8);
}

// The inline operands of 2Bh and 2Ch: N, then N code offsets.  (Sized once:
// the calculator's every command key builds one.)
std::vector<std::uint8_t> jump_table(std::span<const Label> targets) {
    std::vector<std::uint8_t> table(2 + 2 * targets.size());
    put_word(table.data(), std::uint16_t(targets.size()));
    for (std::size_t k = 0; k < targets.size(); ++k) put_word(&table[2 + 2 * k], targets[k].offset);
    return table;
}

constexpr std::uint16_t service_call_bytes = 3;  // int 62h and the service byte

// The code of a GOSUB stands in the window so that it ends at the hand-back
// every RETURN comes back to; the window is the caller's again behind it.
class GosubSite {
public:
    GosubSite(Basic& basic, std::size_t code_size) : basic_(basic), caller_window_(basic.window()) {
        basic.set_window(std::uint16_t(code_layout::gosub_return - code_size));
    }
    ~GosubSite() { basic_.set_window(caller_window_); }
    GosubSite(const GosubSite&) = delete;
    GosubSite& operator=(const GosubSite&) = delete;

private:
    Basic& basic_;
    std::uint16_t caller_window_;
};

// The subroutine a GOSUB entered, with the stack as the GOSUB found it:
// RETURN must take the GOSUB's return address off and leave the stack so.
class Subroutine {
public:
    Subroutine(Basic& basic, std::uint16_t sp_before_gosub) : basic_(basic), sp_before_gosub_(sp_before_gosub) {}

    void return_to_caller() {
        basic_.run_code(near_return);
        const auto& r = basic_.regs();
        char text[96];
        if (r.cs != basic_.code_seg() || r.ip != code_layout::gosub_return + platform::host_escape_size) {
            std::snprintf(text, sizeof text, "RETURN took %04Xh off the stack, not its GOSUB's return address %04Xh",
                          unsigned(r.ip - platform::host_escape_size), unsigned(code_layout::gosub_return));
            throw platform::MachineFault(text);
        }
        if (r.sp != sp_before_gosub_) {
            std::snprintf(text, sizeof text, "RETURN left SP at %04Xh, not at %04Xh where its GOSUB found it",
                          unsigned(r.sp), unsigned(sp_before_gosub_));
            throw platform::MachineFault(text);
        }
    }

private:
    Basic& basic_;
    std::uint16_t sp_before_gosub_;
};
}  // namespace

void line_number(Basic& basic, std::uint16_t number) { basic.set_word(runtime::work_area::line_number, number); }

int on_goto(Basic& basic, std::int16_t selector, std::span<const Label> targets) {
    basic.regs().ax = std::uint16_t(selector);
    return basic.call_to_target(0x2C, jump_table(targets), targets);
}

int on_goto(Basic& basic, std::int16_t selector, std::initializer_list<Label> targets) {
    return on_goto(basic, selector, std::span(targets.begin(), targets.size()));
}

int on_gosub(Basic& basic, std::int16_t selector, std::span<const Label> targets,
             const std::function<void(int)>& subroutine) {
    basic.regs().ax = std::uint16_t(selector);
    const std::vector<std::uint8_t> table = jump_table(targets);
    const std::uint16_t sp_before = basic.regs().sp;
    int chosen = 0;
    {
        // The library pushes the address behind the table: the hand-back there.
        const GosubSite site(basic, service_call_bytes + table.size());
        chosen = basic.call_to_target(0x2B, table, targets);
    }
    if (chosen == 0) return 0;
    Subroutine entered(basic, sp_before);
    subroutine(chosen);
    entered.return_to_caller();
    return chosen;
}

int on_gosub(Basic& basic, std::int16_t selector, std::initializer_list<Label> targets,
             const std::function<void(int)>& subroutine) {
    return on_gosub(basic, selector, std::span(targets.begin(), targets.size()), subroutine);
}

void gosub(Basic& basic, const std::function<void()>& subroutine) {
    Subroutine entered(basic, basic.regs().sp);
    {
        const GosubSite site(basic, sizeof near_call);
        basic.run_code(near_call);
    }
    subroutine();
    entered.return_to_caller();
}

}  // namespace basic
