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
    programs.add(echo, [=](basic::Basic& b) {
        basic::print(b, basic::String(tail_label) + basic::command_string() + basic::String(quote));
        basic::print_newline(b);
        basic::print(b, basic::date_string() + basic::String(blank) + basic::time_string());
        basic::print_newline(b);
    });
}

}  // namespace apps
