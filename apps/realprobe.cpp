// realprobe: runs the library's real-number, conversion and formatting
// services one request line at a time (see the probe protocol), through
// the services on an emulated palmtop, or with --pure from the routines
// those services are built on.
#include <cstring>
#include <iostream>
#include <string>

#include "apps/probe/machine_evaluator.hpp"
#include "apps/probe/pure_evaluator.hpp"
#include "apps/version.hpp"
#include "platform/machine_fault.hpp"

namespace {

constexpr const char* usage =
    "usage: realprobe [--pure]\n"
    "Reads probe requests from standard input, one per line, and writes one answer line\n"
    "per request (empty lines and lines beginning with # are echoed).  Each request is\n"
    "answered by the library's service on an emulated palmtop.\n"
    "  --pure     answer from the library's number routines without a machine\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

// Writes one line out for each line in, so answers can be matched to requests by position. endl
// flushes each time, which lets a program at the other end of a pipe wait for an answer before it
// sends the next request.
void answer_requests(apps::probe::Evaluator& evaluator) {
    std::string line;
    while (std::getline(std::cin, line)) {
        if (apps::probe::is_echoed_line(line)) {
            std::cout << line << std::endl;
            continue;
        }
        const auto request = apps::probe::parse_request(line);
        // A line that cannot be parsed never reaches the evaluator, and the loop carries on with
        // the next one.
        std::cout << (request ? apps::probe::format_answer(evaluator.evaluate(*request)) : "bad request")
                  << std::endl;
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool pure = false;
    // Options act in the order given: --help or --version ends the run at once, and an unknown
    // option before them ends it with 2.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::cout << usage;
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::cout << "realprobe " << apps::version << "\n";
            return 0;
        }
        if (std::strcmp(argv[i], "--pure") != 0) {
            std::cerr << "realprobe: unknown option " << argv[i] << " (try --help)\n";
            return 2;
        }
        pure = true;
    }

    if (pure) {
        // One evaluator serves the whole input, so its random state runs on from line to line.
        apps::probe::PureEvaluator evaluator;
        answer_requests(evaluator);
        return 0;
    }
    try {
        apps::probe::MachineEvaluator::run(answer_requests);
    } catch (const platform::MachineFault& fault) {
        // The message goes to standard error and so does not mix with the answers already written
        // to standard output.
        std::cerr << "realprobe: the emulated machine stopped: " << fault.what() << "\n";
        return 1;
    }
    return 0;
}
