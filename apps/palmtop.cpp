// palmtop: runs DOS programs on the emulated palmtop, as if typed at its prompt.
#include <cctype>
#include <cstdio>

#include "apps/front_end/ending_signals.hpp"
#include "apps/front_end/kept_calculator.hpp"
#include "apps/front_end/session.hpp"
#include "apps/version.hpp"

int main(int argc, char** argv) {
    using namespace apps;
    try {
        const Options options = parse_options(Command::palmtop, std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) return std::fputs(usage_text(Command::palmtop).c_str(), stdout), 0;
        if (options.version) return std::printf("palmtop %s\n", version), 0;
        // A calculator run here is kept only in a file named with --state.
        KeptCalculator kept(options.state_file, options.fresh, "palmtop");
        PalmtopSystem system(options, kept.resume());
        const auto commands = PalmtopSystem::commands(options.programs);
        if (kept.keeps()) kept.load(kept_fingerprint(system.machine(), options, commands));
        // Once the calculator has ended nothing may run that could pass for it.
        // (DOS names are the same in either case.)
        std::string last = commands.empty() ? "" : commands.back().program;
        for (char& c : last) c = char(std::toupper(static_cast<unsigned char>(c)));
        if (kept.keeps() && last != "STAKULUS" && last != "STAKUL11")
            throw UsageError("--state keeps a calculator: the last program must be STAKULUS or STAKUL11");
        const bool edition_11 = last == "STAKUL11";
        TerminalLook look;
        keep_calculator(look, kept,
                        std::make_shared<calculator::RunningCalculator>(edition_11 ? calculator::edition_11
                                                                                   : calculator::edition_201),
                        system.machine());
        return run_session(options, system, commands, look);
    } catch (const EndingSignals::Ended& ended) {
        end_by_signal(ended.signal_number);
    } catch (const UsageError& error) {
        return report_usage_error("palmtop", error);
    } catch (const std::exception& failure) {
        return report_failure("palmtop", failure);
    }
}
