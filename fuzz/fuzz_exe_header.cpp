// .EXE headers on arbitrary bytes, as a program file may hold them: a header
// that is taken places its module inside the file and every relocation
// inside the module, so loading it never reaches outside either.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <variant>
#include <vector>

#include "platform/dos/exe_header.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const auto read = platform::read_exe_header(file);
    const auto* program = std::get_if<platform::ExeProgram>(&read);
    if (!program) return 0;
    if (program->load_module.data() < data || program->load_module.data() + program->load_module.size() > data + size)
        std::abort();
    std::vector<std::uint8_t> image(program->load_module.begin(), program->load_module.end());
    platform::apply_relocations(*program, image, 0x1234);  // the sanitizer sees any word outside the module
    // However far the stack reaches, a program of 64 KiB and more holds a stack of SP = 0 at SS = 0.
    if (program->ss == 0 && program->sp == 0 && platform::exe_stack_outside(*program, 0x1000)) std::abort();
    return 0;
}
