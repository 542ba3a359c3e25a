/*
 * Turns the command line into an Options value for either of two commands, and supplies their help
 * text. parse_options goes through the words once: it separates an option from its value, checks
 * the value and stores it, and after the loop it checks the combinations that depend on several
 * options. Every error leaves as a UsageError. The two commands share most options; those that
 * belong to stakulus alone are refused as unknown for palmtop.
 */
#include "apps/front_end/options.hpp"

#include "platform/devices/key_notation.hpp"

namespace apps {

namespace {
// parse_options asks this before it looks at the option itself, so a new option with a value must
// be listed here as well as in the chain there. Otherwise its value would be taken for the next
// word.
bool takes_value(const std::string& option) {
    static const char* const with_value[] = {"--keyboard", "--card",    "--drive",  "--keys",   "--keymap",
                                             "--screen",   "--png",     "--transcript", "--printer", "--serial",
                                             "--library",  "--edition", "--state", "--timeout"};
    for (const char* name : with_value)
        if (option == name) return true;
    return false;
}

// The whole text must be a number: for "60s" stod uses 2 of 3 characters, which is refused. If
// stod throws, seconds stays at -1 and fails the range test, which also covers an empty value.
double parse_seconds(const std::string& value) {
    std::size_t used = 0;
    double seconds = -1;
    try {
        seconds = std::stod(value, &used);
    } catch (const std::exception&) {
    }
    // Written as !(seconds > 0) so that "nan", which stod accepts, is refused as well; "inf" fails
    // the upper limit.
    if (used != value.size() || !(seconds > 0) || seconds > 1e9)
        throw UsageError("--timeout takes a number of seconds above 0, not " + value);
    return seconds;
}
}  // namespace

Options parse_options(Command command, const std::vector<std::string>& arguments) {
    Options options;
    const bool stakulus = command == Command::stakulus;
    options.command_name = stakulus ? "stakulus" : "palmtop";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string word = arguments[i];
        // Once a program is named, all later words belong to the commands, even those that begin
        // with a dash, so options must come first. An empty word or a lone "-" also counts as a
        // name.
        if (!options.programs.empty() || word.empty() || word[0] != '-' || word == "-") {
            if (stakulus) throw UsageError("stakulus takes no program names: " + word);
            options.programs.push_back(word);
            continue;
        }
        std::string value;
        // The split is at the first equals sign, so "--drive=C=DIR" gives the value "C=DIR". Words
        // with a single dash are not split.
        if (const auto equals = word.find('='); equals != std::string::npos && word.starts_with("--")) {
            value = word.substr(equals + 1);
            word = word.substr(0, equals);
            if (!takes_value(word)) throw UsageError(word + " takes no value");
        } else if (takes_value(word)) {
            if (i + 1 >= arguments.size()) throw UsageError(word + " needs a value");
            // The next word is taken whatever it looks like, so "--screen -" works; the step of i
            // keeps it from being read again as an option.
            value = arguments[++i];
        }
        if (word == "--help" || word == "-h") {
            // The scan goes on, so a wrong option after --help is still an error.
            options.help = true;
        } else if (word == "--version") {
            options.version = true;
        } else if (word == "--headless") {
            options.headless = true;
        } else if (word == "--state") {
            // Reached with "--state=" or an empty argument. An empty path elsewhere means that
            // nothing is kept, so it must not pass as a file name.
            if (value.empty()) throw UsageError("--state needs a file name");
            options.state_file = value;
        } else if (word == "--fresh") {
            options.fresh = true;
        } else if (word == "--keyboard") {
            if (value != "en" && value != "de") throw UsageError("--keyboard takes en or de, not " + value);
            options.keyboard_layout = value == "de" ? 1 : 0;
        } else if (word == "--card") {
            options.card = value;
        } else if (word == "--card-read-only") {
            options.card_read_only = true;
        } else if (word == "--drive") {
            // Three characters are the least that leave a folder after "C=": "C=x" passes and "C="
            // does not. The length is tested first, so the two index reads stay inside the text.
            if (value.size() < 3 || (value[0] != 'C' && value[0] != 'c') || value[1] != '=')
                throw UsageError("--drive takes C=DIR, not " + value);
            options.drive_c = value.substr(2);
        } else if (word == "--keys") {
            try {
                // Parsed only to report a wrong notation now; the result is dropped and the text
                // itself is stored.
                platform::parse_key_notation(value);
            } catch (const platform::KeyNotationError& error) {
                throw UsageError("--keys: " + std::string(error.what()));
            }
            // Repeated --keys add up in order, whereas a repeated --card or --screen replaces the
            // earlier value. Each piece must be valid notation by itself, so a {name} cannot be
            // split over two.
            options.keys += value;
        } else if (word == "--keymap" && stakulus) {
            if (value != "pc" && value != "palmtop") throw UsageError("--keymap takes pc or palmtop, not " + value);
            options.keymap_pc = value == "pc";
        } else if (word == "--screen") {
            options.screen = value;
        } else if (word == "--png") {
            options.png = value;
        } else if (word == "--transcript") {
            options.transcript = value;
        } else if (word == "--printer") {
            options.printer = value;
        } else if (word == "--serial") {
            options.serial = value;
        } else if (word == "--library" && stakulus) {
            if (value != "card" && value != "resident") throw UsageError("--library takes card or resident, not " + value);
            options.library_on_card = value == "card";
        } else if (word == "--edition" && stakulus) {
            if (value != "2.01" && value != "1.1") throw UsageError("--edition takes 2.01 or 1.1, not " + value);
            options.edition = value;
        } else if (word == "--timeout") {
            options.timeout_seconds = parse_seconds(value);
        } else {
            throw UsageError("unknown option " + word);
        }
    }
    // Checked after the loop, since --help and --version are valid without a program.
    if (!stakulus && options.programs.empty() && !options.help && !options.version)
        throw UsageError("no program named, such as KTRUN STAKULUS");
    // This also has to wait for the end of the loop, because --headless may follow --transcript.
    if (options.transcript == "-" && !options.headless)
        throw UsageError("--transcript - would write over the terminal UI; name a file, or add --headless");
    return options;
}

// The options both commands accept are described once in `common`, and each command adds its own
// usage line around them. The text is not derived from the parser, so a change to an option or a
// default has to be made here too.
std::string usage_text(Command command) {
    const std::string common =
        "  --keyboard en|de       keyboard layout the programs see (default en)\n"
        "  --card PATH            memory card A: (image file or folder)\n"
        "  --card-read-only       the card is write-protected (and may be in use by another run)\n"
        "  --drive C=DIR          host folder for drive C: (default: a fresh temporary folder)\n"
        "  --keys KEYS            keys typed ahead: characters, {Enter} {Esc} {F1}..{F10} {Left} ... {dump}, {{ for {\n"
        "  --headless             no terminal UI: input only from --keys; the run ends when they are used up\n"
        "  --screen FILE|-        at the end, the screen as text\n"
        "  --png FILE             at the end, the LCD as a PNG picture\n"
        "  --transcript FILE|-    what the programs print, as UTF-8 (- = standard output, with --headless)\n"
        "  --printer FILE         attach a printer that appends to FILE\n"
        "  --serial pty|loop|IN,OUT  connect the serial port\n"
        "  --timeout SECONDS      end a run that has not ended by then, exit code 124\n"
        "                         (default 60 with --headless, none in the terminal)\n"
        "  --state FILE           keep the calculator in FILE between runs: left with Ctrl-] (or a closed\n"
        "                         terminal), it is there again at the next start; its own Quit ends it\n"
        "  --fresh                start afresh, not where a kept calculator was left\n"
        "  --help, --version\n";
    // The adjacent literals join into one before the + operators apply, so each sum has the
    // std::string `common` as an operand.
    if (command == Command::stakulus)
        return "usage: stakulus [options]\n"
               "The Stakulus RPN calculator on the emulated palmtop (palmtop KTRUN STAKULUS).\n" +
               common +
               "  --keymap pc|palmtop    pc (default): a PC key types the character it shows; palmtop: keys unchanged\n"
               "  --edition 2.01|1.1     which edition to run (default 2.01)\n"
               "  --library card|resident  card: run the library in place from KTRUN.RUN on a card;\n"
               "                         resident (default): installed in memory by KTRUN\n"
               "The terminal UI keeps the calculator in $XDG_STATE_HOME/stakulus/stakulus-EDITION.state\n"
               "(~/.local/state/...) unless --state names another file; --headless keeps it only with --state.\n";
    return "usage: palmtop [options] COMMAND...\n"
           "Types each COMMAND at the DOS prompt of one emulated palmtop, in order: its first word names the\n"
           "program (KTRUN, STAKULUS, HELLO for C:HELLO.COM or C:HELLO.EXE, A:\\DEMO.COM), the rest is its\n"
           "command tail ('ECHO hello world'); exits with the DOS return code of the last one (1 after\n"
           "\"Bad command or file name\").\n" +
           common;
}

}  // namespace apps
