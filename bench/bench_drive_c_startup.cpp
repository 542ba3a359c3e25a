// Start-up of the palmtop command whose drive C: is a host folder holding no
// files or 50,000 of them, as a user starts it: the process started, the
// machine made, the library installed, a program found and run (palmtop
// --headless KTRUN 'ECHO hello').  DOS looks names up on C: while it finds
// programs, so the two should take about the same time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {
std::filesystem::path folder_with_files(int count) {
    std::string pattern = (std::filesystem::temp_directory_path() / "palmtop-bench-c-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    for (int k = 0; k < count; ++k) std::ofstream(pattern + "/F" + std::to_string(k) + ".DAT");
    return pattern;
}

// The palmtop command of the same build: ../apps/palmtop beside this benchmark's folder.
std::string palmtop_command() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "apps" / "palmtop").string();
}

void start_up(benchmark::State& state) {
    const std::filesystem::path folder = folder_with_files(int(state.range(0)));
    std::vector<std::string> words = {palmtop_command(), "--headless", "--drive", "C=" + folder.string(),
                                      "KTRUN", "ECHO hello"};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t child = 0;
        int status = 0;
        if (posix_spawn(&child, argv[0], &quiet, nullptr, argv.data(), environ) != 0 ||
            waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the palmtop command failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
    std::filesystem::remove_all(folder);
}
BENCHMARK(start_up)->Arg(0)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
