#pragma once
// The printer on LPT1.  With an output file it takes every byte and appends
// it there; without one nothing is plugged in and every attempt times out.
// Tests put an attached printer out of paper or into an I/O error.
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace platform {

namespace printer_status {
constexpr std::uint8_t time_out = 0x01;
constexpr std::uint8_t io_error = 0x08;
constexpr std::uint8_t selected = 0x10;
constexpr std::uint8_t out_of_paper = 0x20;
constexpr std::uint8_t not_busy = 0x80;
}  // namespace printer_status

enum class PrinterCondition { ready, out_of_paper, io_error };

class Printer {
public:
    // An empty path: no printer attached.  A file that cannot be opened is a std::runtime_error.
    explicit Printer(const std::filesystem::path& output_file);

    bool attached() const { return output_.is_open(); }
    void set_condition(PrinterCondition condition) { condition_ = condition; }
    // The status byte as the BIOS reports it.
    std::uint8_t status() const;
    // Prints one byte when the printer is ready; the status after the attempt.
    std::uint8_t print(std::uint8_t byte);

private:
    std::ofstream output_;
    PrinterCondition condition_ = PrinterCondition::ready;
};

}  // namespace platform
