#pragma once
// A test program run on a palmtop with the library, and what it leaves on
// the screen.  The body ends the program itself (end_program) unless it
// leaves through an error.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "basic/console.hpp"
#include "platform/devices/lcd.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "support/palmtop.hpp"

namespace console_test {

namespace wa = runtime::work_area;

struct ScreenProgram {
    ScreenProgram() = default;
    explicit ScreenProgram(platform::MachineConfig config) : palmtop(std::move(config)) {}

    test_support::Palmtop palmtop;
    platform::Machine& machine = *palmtop.machine;
    basic::ProgramDefinition definition{"T.COM"};

    void type(std::initializer_list<std::uint16_t> keys) {
        for (std::uint16_t key : keys) machine.keyboard().push_key(key);
    }
    void type_text(const std::string& text) {
        for (char c : text) machine.keyboard().push_key(std::uint8_t(c));
    }

    void run(std::function<void(basic::Basic&)> body) {
        palmtop.programs.add(definition, [body = std::move(body)](basic::Basic& b) {
            body(b);
            b.call(0x15);
        });
        palmtop.run("KTRUN");
        palmtop.run("T");
    }

    // The error number of the report an untrapped error wrote ("Error" and the
    // number), or 0 when there was none.
    int reported_error() const {
        const std::string transcript = palmtop.transcript();
        const std::size_t at = transcript.rfind("\r\nError ");
        return at == std::string::npos ? 0 : std::atoi(transcript.c_str() + at + 8);
    }

    // Row 1..8 of the text screen: 40 code-page-437 bytes.
    std::string row(int number) const { return text_row(machine, number); }

    static std::string text_row(platform::Machine& machine, int number) {
        std::string text;
        for (int column = 0; column < 40; ++column) text.push_back(char(machine.text_console().char_at(number - 1, column)));
        return text;
    }

    // The display memory as 64 rows of '#' (set) and '.' (clear).
    static std::vector<std::string> dots(platform::Machine& machine) {
        std::vector<std::string> rows;
        for (int y = 0; y < platform::Lcd::height_dots; ++y) {
            std::string row;
            for (int x = 0; x < platform::Lcd::width_dots; ++x) row.push_back(machine.lcd().pixel(x, y) ? '#' : '.');
            rows.push_back(row);
        }
        return rows;
    }

    static int set_dots(const std::vector<std::string>& rows) {
        int count = 0;
        for (const std::string& row : rows) count += int(std::count(row.begin(), row.end(), '#'));
        return count;
    }
};

}  // namespace console_test
