#include "apps/front_end/output_file.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace apps {

OutputFile::OutputFile(const std::string& name) : name_(name) {
    if (name == "-") {
        file_ = stdout;
        return;
    }
    file_ = std::fopen(name.c_str(), "wb");
    if (!file_) throw std::runtime_error("cannot write " + name + ": " + std::strerror(errno));
    owned_ = true;
}

OutputFile::~OutputFile() {
    if (owned_) std::fclose(file_);
    else std::fflush(file_);
}

void OutputFile::write(std::string_view text) {
    // What the host does not take (a full disk) ends the run: the user asked for this text.
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0)
        throw std::runtime_error("cannot write " + (name_ == "-" ? std::string("the standard output") : name_) + ": " +
                                 std::strerror(errno));
}

}  // namespace apps
