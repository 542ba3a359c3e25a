// ktbc: compiles a BASIC program into a program image that binds to KTRUN,
// or compiles it and runs it on the emulated palmtop.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "apps/front_end/session.hpp"
#include "apps/version.hpp"
#include "compiler/compiler.hpp"

namespace {

namespace fs = std::filesystem;

constexpr const char* usage =
    "usage: ktbc PROGRAM.BAS [-o PROGRAM.COM] [--stack BYTES] [--serial-buffer BYTES]\n"
    "       ktbc --run PROGRAM.BAS [palmtop options] [COMMAND TAIL...]\n"
    "Compiles a BASIC program into a program for the palmtop (PROGRAM.COM beside the source unless -o\n"
    "names the file); with --run, compiles it into a temporary folder and runs it with KTRUN resident\n"
    "and drive C: on the current folder. Errors are FILE:LINE:COLUMN: error: message (exit code 1).\n"
    "  --stack BYTES          machine stack of the program (default 2048, at least 512)\n"
    "  --serial-buffer BYTES  receive buffer of \"COM1:\" (default 256; 0 forbids opening it)\n"
    "  --help, --version\n";

// An empty source or output means the word was not given: parse refuses an empty source, and main
// derives the file name when output is empty.
struct Arguments {
    std::string source;
    std::string output;
    bool run = false;
    compiler::GeneratorOptions generator;
    std::vector<std::string> palmtop;  // --run: what follows the source
};

// Base 0 lets stoul read decimal, 0x hexadecimal and 0-prefixed octal, so 0x800 gives 2048. The
// whole text must be the number: for 2k the conversion stops after one character, used is 1
// against a size of 2, and the value is refused.
std::uint16_t bytes_value(const std::string& option, const std::string& text, unsigned long least) {
    std::size_t used = 0;
    unsigned long value = 0;
    try {
        value = std::stoul(text, &used, 0);
    } catch (const std::exception&) {
        used = 0;
    }
    // Empty text needs its own test, because used and the size are then both 0. The upper limit
    // 0xF000 (61440) also ensures that the cast to 16 bits below loses nothing.
    if (used != text.size() || text.empty() || value > 0xF000 || value < least)
        throw apps::UsageError(option + " takes a number of bytes from " + std::to_string(least) +
                               " to 61440, not '" + text + "'");
    return std::uint16_t(value);
}

Arguments parse(const std::vector<std::string>& words) {
    Arguments a;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const std::string& w = words[k];
        // Moves k on to the option's value, so that the loop does not take that word again as an
        // option or a source. The reference w still names the option for the messages.
        const auto value = [&]() -> const std::string& {
            if (k + 1 >= words.size()) throw apps::UsageError(w + " needs a value");
            return words[++k];
        };
        // Tested before the options: once --run and the source are both known, the remaining words
        // are not ktbc's. In --run --stack 4096 A.BAS --stack 9 the first --stack sets the
        // generator, while the second and its 9 go to palmtop.
        if (!a.source.empty() && a.run) {
            a.palmtop.push_back(w);
        } else if (w == "--run") {
            a.run = true;
        } else if (w == "-o") {
            a.output = value();
        } else if (w == "--stack") {
            // the library keeps 256 bytes below its stack limit, and interrupts need room above it
            a.generator.stack_bytes = bytes_value(w, value(), 512);
        } else if (w == "--serial-buffer") {
            a.generator.serial_buffer_bytes = bytes_value(w, value(), 0);
        } else if (w.starts_with("-") && w.size() > 1) {
            throw apps::UsageError("unknown option " + w);
        } else if (a.source.empty()) {
            a.source = w;
        } else {
            throw apps::UsageError("one program at a time: '" + w + "' follows " + a.source);
        }
    }
    if (a.source.empty()) throw apps::UsageError("no program given");
    if (a.run && !a.output.empty()) throw apps::UsageError("--run writes no file: -o cannot be given");
    return a;
}

// The DOS name of the program: the source's base name, upper case, at most 8 characters.
std::string program_name(const std::string& source) {
    // Characters other than letters, digits, _ and - are dropped before the cut to 8: my-game
    // v2.bas gives MY-GAMEV2 and then MY-GAMEV. A name of which nothing is left becomes PROGRAM.
    std::string name = fs::path(source).stem().string();
    std::string dos;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') dos += char(std::toupper(c));
    if (dos.empty()) dos = "PROGRAM";
    return dos.substr(0, 8);
}

// Compiles; prints the diagnostics; answers the image, empty on errors.
std::vector<std::uint8_t> compile_file(const Arguments& a) {
    if (fs::is_directory(a.source)) throw std::runtime_error("cannot read " + a.source + ": it is a folder");
    std::ifstream in(a.source, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + a.source);
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("cannot read " + a.source);
    const compiler::CompileResult result = compiler::compile(source, a.generator);
    for (const auto& d : result.diagnostics) std::fprintf(stderr, "%s\n", compiler::format(a.source, d).c_str());
    return result.image;
}

void write_file(const fs::path& path, const std::vector<std::uint8_t>& image) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    // Closing flushes what is still buffered, so that a full disk shows in the stream state tested
    // next.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A folder of our own under the system's temporary folder, removed when the run ends.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::random_device random;
        for (int attempt = 0; attempt < 16; ++attempt) {
            const fs::path candidate = fs::temp_directory_path() / ("ktbc-" + std::to_string(random()));
            // The answer is false when the name already exists, so a folder that was there before
            // is neither used nor removed by the destructor; another number is tried instead.
            if (fs::create_directory(candidate)) {
                path_ = candidate;
                return;
            }
        }
        throw std::runtime_error("cannot make a temporary folder");
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

int run(const Arguments& a, const std::vector<std::uint8_t>& image) {
    // the palmtop's own parser takes the options; it wants a program, which the run supplies
    std::vector<std::string> arguments = a.palmtop;
    // KTRUN only satisfies the parser: it goes last and pop_back takes it off again, which leaves
    // in programs the words for the command tail.
    arguments.push_back("KTRUN");
    apps::Options options = apps::parse_options(apps::Command::palmtop, arguments);
    options.programs.pop_back();
    if (!options.card.empty()) throw apps::UsageError("--run puts the program on card A:, so --card cannot be given");
    if (options.drive_c.empty()) options.drive_c = ".";
    // Declared before the system and so destroyed after it: the card's folder exists for as long
    // as the emulated machine may use it.
    const TemporaryFolder folder;
    const std::string name = program_name(a.source) + ".COM";
    write_file(folder.path() / name, image);
    options.card = folder.path().string();
    // one command line per program: the words that are no options are the program's command tail
    std::string program_line = "A:\\" + name;
    for (const std::string& word : options.programs) program_line += " " + word;
    // KTRUN comes first, so that it is resident when the compiled program starts and binds to it.
    // For game.bas with the words 1 2 the second line is A:\GAME.COM 1 2.
    const std::vector<std::string> words = {"KTRUN", program_line};
    apps::PalmtopSystem system(options);
    return apps::run_session(options, system, system.commands(words));
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    // Looks for --help and --version ahead of parse, which would refuse them as unknown options.
    // Stopping at --run or at the first word without a dash leaves a later --help alone: in --run
    // A.BAS --help it goes to the palmtop's parser.
    for (const std::string& w : words) {
        if (w == "--help") return std::fputs(usage, stdout), 0;
        if (w == "--version") return std::printf("ktbc %s\n", apps::version), 0;
        if (w == "--run" || (!w.starts_with("-"))) break;
    }
    try {
        const Arguments a = parse(words);
        const std::vector<std::uint8_t> image = compile_file(a);
        // Without an image the exit code is 1 and nothing is written, so an output file from an
        // earlier run stays as it was.
        if (image.empty()) return 1;
        if (a.run) return run(a, image);
        // Without -o the program lands beside its source: src/game.bas gives src/GAME.COM.
        const fs::path output =
            a.output.empty() ? fs::path(a.source).parent_path() / (program_name(a.source) + ".COM") : fs::path(a.output);
        write_file(output, image);
        return 0;
    } catch (const apps::UsageError& error) {
        std::fprintf(stderr, "ktbc: %s\n%s", error.what(), usage);
        return 2;
    } catch (const std::exception& failure) {
        return apps::report_failure("ktbc", failure);
    }
}
