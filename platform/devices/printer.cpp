#include "platform/devices/printer.hpp"

#include <stdexcept>

namespace platform {

Printer::Printer(const std::filesystem::path& output_file) {
    if (output_file.empty()) return;
    output_.open(output_file, std::ios::binary | std::ios::app);
    if (!output_) throw std::runtime_error("cannot open the printer file " + output_file.string());
}

std::uint8_t Printer::status() const {
    using namespace printer_status;
    if (!attached()) return time_out;
    switch (condition_) {
    case PrinterCondition::out_of_paper:
        return out_of_paper | selected;
    case PrinterCondition::io_error:
        return io_error | selected;
    case PrinterCondition::ready:
        break;
    }
    return not_busy | selected;
}

std::uint8_t Printer::print(std::uint8_t byte) {
    const std::uint8_t now = status();
    if (now != (printer_status::not_busy | printer_status::selected)) return now;
    output_.put(char(byte));
    output_.flush();  // a person watching the file sees each byte as it is printed
    // A host file that takes no more (a full disk) is a printer with an I/O error, never a lost byte.
    if (!output_) condition_ = PrinterCondition::io_error;
    return status();
}

}  // namespace platform
