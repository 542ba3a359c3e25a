#pragma once
// Runs a BASIC program the way a user does: `ktbc --run` on the emulated
// palmtop, headless, with drive C: on a fresh folder that also holds every
// corpus program compiled (so that RUN can start one of them).
#include <filesystem>
#include <sstream>
#include <string>

#include "compiler/compiler.hpp"
#include "corpus_files.hpp"
#include "support/command.hpp"

namespace corpus {

struct CompiledRun {
    std::string transcript;  // what the program wrote to the console, lines ending in LF
    std::string screen;      // the final screen
    std::string printer;     // what reached the printer
    int exit_code = -1;
};

inline std::string quoted(const std::string& word) {
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline std::string without_carriage_returns(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

class RunFolder {
public:
    RunFolder() : path_(std::filesystem::temp_directory_path() / ("ktbc-corpus-" + std::to_string(::getpid()) + "-" +
                                                                   std::to_string(++count()))) {
        std::filesystem::create_directories(path_);
    }
    ~RunFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    static int& count() {
        static int n = 0;
        return n;
    }
    std::filesystem::path path_;
};

// The console output of KTRUN alone, which every run begins with.
inline const std::string& library_banner() {
    static const std::string banner = [] {
        RunFolder folder;
        const auto out = folder.path() / "banner.txt";
        test_support::run_command_line(test_support::app_path("palmtop") + " --headless --transcript " +
                                       quoted(out.string()) + " KTRUN");
        return without_carriage_returns(read_text(out));
    }();
    return banner;
}

// `options`: more palmtop options, words apart by blanks (from the test's own files, never quoted).
inline CompiledRun run_compiled(const std::filesystem::path& source, const std::string& keys = {},
                                bool with_printer = false, const std::string& options = {}) {
    RunFolder folder;
    for (const auto& other : programs(source.parent_path().filename().string())) {
        const compiler::CompileResult result = compiler::compile(read_text(other));
        std::string name = other.stem().string();
        for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
        if (result.ok()) {
            std::ofstream(folder.path() / (name + ".COM"), std::ios::binary)
                .write(reinterpret_cast<const char*>(result.image.data()), std::streamsize(result.image.size()));
        }
    }
    const auto transcript = folder.path() / "transcript.txt", screen = folder.path() / "screen.txt";
    const auto printer = folder.path() / "printer.txt";
    std::string command = test_support::app_path("ktbc") + " --run " + quoted(source.string()) +
                          " --headless --timeout 30 --drive C=" + quoted(folder.path().string()) + " --transcript " +
                          quoted(transcript.string()) + " --screen " + quoted(screen.string());
    if (!keys.empty()) command += " --keys " + quoted(keys);
    if (with_printer) command += " --printer " + quoted(printer.string());
    std::istringstream words(options);
    for (std::string word; words >> word;) command += " " + corpus::quoted(word);
    CompiledRun run;
    run.exit_code = test_support::run_command_line(command).exit_code;
    run.transcript = without_carriage_returns(read_text(transcript));
    if (run.transcript.starts_with(library_banner())) run.transcript.erase(0, library_banner().size());
    run.screen = read_text(screen);
    run.printer = without_carriage_returns(read_text(printer));
    return run;
}

}  // namespace corpus
