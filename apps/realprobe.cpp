// realprobe: runs the library's real-number, conversion and formatting
// services one request line at a time (see the probe protocol).  Until the
// library lists its number services, every request is answered by the pure
// routines those services are built on.
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "apps/probe/pure_evaluator.hpp"
#include "apps/version.hpp"

namespace {

constexpr const char* usage =
    "usage: realprobe [--pure]\n"
    "Reads probe requests from standard input, one per line, and writes one answer line\n"
    "per request (empty lines and lines beginning with # are echoed).\n"
    "  --pure     answer from the library's number routines without a machine\n"
    "             (in this version every request is answered that way)\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

}  // namespace

int main(int argc, char** argv) {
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
    }

    std::unique_ptr<apps::probe::Evaluator> evaluator = std::make_unique<apps::probe::PureEvaluator>();
    std::string line;
    while (std::getline(std::cin, line)) {
        if (apps::probe::is_echoed_line(line)) {
            std::cout << line << std::endl;
            continue;
        }
        const auto request = apps::probe::parse_request(line);
        std::cout << (request ? apps::probe::format_answer(evaluator->evaluate(*request)) : "bad request")
                  << std::endl;
    }
    return 0;
}
