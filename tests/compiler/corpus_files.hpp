#pragma once
// The BASIC programs of the corpus under tests/compiler/, read from the source tree.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace corpus {

inline std::filesystem::path folder(const std::string& name) {
    return std::filesystem::path(KT_TEST_DATA_DIR) / name;
}

inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The .bas files of a folder, in name order.
inline std::vector<std::filesystem::path> programs(const std::string& name) {
    std::vector<std::filesystem::path> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder(name)))
        if (entry.path().extension() == ".bas") out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace corpus
