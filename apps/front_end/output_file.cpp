#include "apps/front_end/output_file.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace apps {

OutputFile::OutputFile(const std::string& name) {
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
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fflush(file_);
}

}  // namespace apps
