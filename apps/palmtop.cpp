// palmtop: runs DOS programs on the emulated palmtop, as if typed at its prompt.
#include <cstdio>

#include "apps/front_end/session.hpp"
#include "apps/version.hpp"

int main(int argc, char** argv) {
    using namespace apps;
    try {
        const Options options = parse_options(Command::palmtop, std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) return std::fputs(usage_text(Command::palmtop).c_str(), stdout), 0;
        if (options.version) return std::printf("palmtop %s\n", version), 0;
        PalmtopSystem system(options);
        return run_session(options, system, PalmtopSystem::commands(options.programs));
    } catch (const UsageError& error) {
        std::fprintf(stderr, "palmtop: %s\n%s", error.what(), usage_text(Command::palmtop).c_str());
        return 2;
    } catch (const std::exception& failure) {
        return report_failure("palmtop", failure);
    }
}
