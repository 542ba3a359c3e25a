#pragma once
// Assembling a guest program for a test: nasm, as the build found it, turns
// the source into a flat binary; ktrun.inc is on its include path.  No shell
// is involved, so no path needs quoting.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_support {

inline std::vector<std::uint8_t> assemble(const std::string& source) {
    static int serial = 0;
    const auto base = std::filesystem::temp_directory_path() /
                      ("kt-asm-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    const std::string input = base.string() + ".asm", output = base.string() + ".bin", log = base.string() + ".log";
    std::ofstream(input) << source;
    const std::string include = std::string(KT_KTRUN_INCLUDE_DIR) + "/";
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::creat(log.c_str(), 0600);
        if (fd >= 0) ::dup2(fd, 2);
        ::execl(KT_NASM, KT_NASM, "-f", "bin", "-I", include.c_str(), "-o", output.c_str(), input.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    std::ifstream in(output, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::ifstream messages(log);
    const std::string errors{std::istreambuf_iterator<char>(messages), {}};
    for (const std::string& file : {input, output, log}) std::filesystem::remove(file);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("nasm: " + errors);
    return bytes;
}

}  // namespace test_support
