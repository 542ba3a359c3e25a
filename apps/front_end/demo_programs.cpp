/*
 * Defines two small programs and adds them to the caller's list. Each one first registers its
 * string constants in its ProgramDefinition, then hands the definition over together with a lambda
 * that runs the program on the Basic it is given.
 */
#include "apps/front_end/demo_programs.hpp"

#include "basic/console.hpp"
#include "basic/strings.hpp"
#include "basic/system.hpp"

namespace apps {

void add_demo_programs(basic::Programs& programs) {
    basic::ProgramDefinition echo("ECHO.COM");
    const basic::StringConst tail_label = basic::string_constant(echo, "COMMAND$ = \"");
    const basic::StringConst quote = basic::string_constant(echo, "\"");
    const basic::StringConst blank = basic::string_constant(echo, " ");
    // The constants are captured by value, because the locals of this function are gone by the
    // time the program runs.
    programs.add(echo, [=](basic::Basic& b) {
        basic::print(b, basic::String(tail_label) + basic::command_string() + basic::String(quote));
        basic::print_newline(b);
        basic::print(b, basic::date_string() + basic::String(blank) + basic::time_string());
        basic::print_newline(b);
    });

    // Rows 1-5 of text in the library's font, a line across, a slanting line, a circle.
    basic::ProgramDefinition graphics("GRAPHICS.COM");
    const basic::StringConst rows[] = {
        basic::string_constant(graphics, "SCREEN 1: 240 x 64 dots, 40 x 8 cells"),
        basic::string_constant(graphics, " !\"#$%&'()*+,-./0123456789:;<=>?"),
        basic::string_constant(graphics, "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"),
        basic::string_constant(graphics, "`abcdefghijklmnopqrstuvwxyz{|}~"),
        basic::string_constant(graphics, "\x81\x84\x94\xE1 \xE3\xE4\xE6 \xF6\xF8\xFB \xB3\xC4\xDA\xBF\xC0\xD9 ___"),
    };
    const basic::StringConst any_key = basic::string_constant(graphics, "Any key ends.");
    programs.add(graphics, [=](basic::Basic& b) {
        basic::screen(b, 1);
        for (std::int16_t row = 0; row < 5; ++row) {
            basic::locate(b, std::int16_t(row + 1), 1);
            basic::print(b, rows[row]);
        }
        // Cells are 8 dots high, so the five text rows fill dots 0 to 39 and the line at 44 runs
        // below them. The prompt in row 7 starts at dot 66, clear of the slanting line, which ends
        // at 60.
        basic::line(b, 0, 44, 239, 44);
        basic::line(b, 0, 44, 60, 63);
        basic::circle(b, 200, 55, 7);
        basic::locate(b, 7, 12);
        basic::print(b, any_key);
        while (!basic::key_waiting(b)) {
        }
    });
}

}  // namespace apps
