#pragma once
// A text destination named on the command line: a file, or "-" for standard output.
#include <cstdio>
#include <string>
#include <string_view>

namespace apps {

class OutputFile {
public:
    explicit OutputFile(const std::string& name);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(std::string_view text);

private:
    std::string name_;
    std::FILE* file_ = nullptr;
    bool owned_ = false;
};

}  // namespace apps
