// The corpus: each program under programs/ run on the palmtop, its console
// output (and, where the program draws, the screen; where it prints, the
// printer's paper) compared with what it must produce.  NAME.keys holds the
// keys typed ahead, NAME.options more palmtop options (a serial loopback).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "compiled_run.hpp"

namespace {

std::string expected(const std::filesystem::path& path) {
    return std::filesystem::exists(path) ? corpus::read_text(path) : std::string();
}

TEST(CompiledCorpus, EveryProgramProducesItsTranscript) {
    // KT_UPDATE_CORPUS=1 writes what the programs produce as the new expectations, to be read before committing.
    const bool update = std::getenv("KT_UPDATE_CORPUS") != nullptr;
    for (const auto& source : corpus::programs("programs")) {
        auto with = [&](const char* extension) { return std::filesystem::path(source).replace_extension(extension); };
        const std::string keys = expected(with(".keys"));
        const bool screen_matters = std::filesystem::exists(with(".screen"));
        const bool printer_matters = std::filesystem::exists(with(".printer"));
        const corpus::CompiledRun run = corpus::run_compiled(source, keys, printer_matters, expected(with(".options")));
        if (update) {
            std::ofstream(with(".out"), std::ios::binary) << run.transcript;
            if (screen_matters) std::ofstream(with(".screen"), std::ios::binary) << run.screen;
            if (printer_matters) std::ofstream(with(".printer"), std::ios::binary) << run.printer;
            continue;
        }
        EXPECT_EQ(run.exit_code, 0) << source;
        EXPECT_EQ(run.transcript, expected(with(".out"))) << source;
        if (screen_matters) {
            EXPECT_EQ(run.screen, expected(with(".screen"))) << source;
        }
        if (printer_matters) {
            EXPECT_EQ(run.printer, expected(with(".printer"))) << source;
        }
    }
}

}  // namespace
