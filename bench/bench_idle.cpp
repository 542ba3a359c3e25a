// What the calculator costs while it waits in the terminal UI: the share of
// a core and the wake-ups a second of the stakulus process, measured from
// outside over a few seconds in a terminal of its own (a pty of 100x24),
// once with no entry open and once with an entry and its blinking cursor.
#include <benchmark/benchmark.h>

#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

struct ProcessTimes {
    double cpu_seconds = 0;
    long context_switches = 0;
};

ProcessTimes times_of(pid_t pid) {
    ProcessTimes times;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    for (int i = 1; i <= 15 && stat >> field; ++i)
        if (i == 14 || i == 15) times.cpu_seconds += double(std::stol(field)) / double(sysconf(_SC_CLK_TCK));
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.find("ctxt_switches:") != std::string::npos)
            times.context_switches += std::stol(line.substr(line.find(':') + 1));
    return times;
}

// stakulus in a pty, its output read and dropped as a terminal would take it.
class CalculatorInPty {
public:
    CalculatorInPty() {
        std::filesystem::create_directories(state_home_);
        winsize size{};
        size.ws_row = 24;
        size.ws_col = 100;
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            setenv("TERM", "xterm", 1);
            setenv("XDG_STATE_HOME", state_home_.c_str(), 1);  // a kept calculator of its own
            const std::string path = std::string(KT_APPS_DIR) + "/stakulus";
            execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        reader_ = std::thread([this] {
            char buffer[4096];
            while (!stop_ && read(master_, buffer, sizeof buffer) > 0) {
            }
        });
    }
    ~CalculatorInPty() {
        stop_ = true;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        close(master_);
        reader_.join();
        std::filesystem::remove_all(state_home_);
    }
    void type(const std::string& keys) { (void)!write(master_, keys.data(), keys.size()); }
    pid_t pid() const { return pid_; }

private:
    std::filesystem::path state_home_ =
        std::filesystem::temp_directory_path() / ("kt-bench-idle-" + std::to_string(getpid()));
    pid_t pid_ = -1;
    int master_ = -1;
    std::atomic<bool> stop_ = false;
    std::thread reader_;
};

void idle_cost(benchmark::State& state, const char* keys) {
    constexpr double seconds = 3;
    for (auto _ : state) {
        CalculatorInPty calculator;
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // started, at the info screen
        calculator.type(keys);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const ProcessTimes before = times_of(calculator.pid());
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const ProcessTimes after = times_of(calculator.pid());
        state.counters["core_percent"] = 100 * (after.cpu_seconds - before.cpu_seconds) / seconds;
        state.counters["wakeups_per_s"] = double(after.context_switches - before.context_switches) / seconds;
    }
}
BENCHMARK_CAPTURE(idle_cost, no_entry_open, "\t\t")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(idle_cost, entry_blinking, "\t\t42")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
