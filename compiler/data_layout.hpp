#pragma once
// Where the program's data lives in its data segment: scalar variables in
// the zeroed region above the work area, array descriptors, numeric
// constants and the compiler's own temporaries in the initialized data, and
// array bodies in the zeroed region above it.  The scalars are known before
// code is generated, so every offset handed out is final when it is given.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "compiler/analysis.hpp"
#include "installer/program_image.hpp"

namespace compiler {

class DataLayout {
public:
    // `extra_variable_bytes`: the compiler's own zeroed variables (FOR limits and steps and the like).
    DataLayout(const Analysis& analysis, std::size_t extra_variable_bytes);

    std::uint16_t variable(const std::string& typed_name) const { return variables_.at(typed_name); }
    std::uint16_t array_descriptor(const std::string& typed_name) const { return descriptors_.at(typed_name); }
    // A zeroed variable of the compiler's, out of the bytes asked for at construction.
    std::uint16_t hidden(std::size_t bytes);
    // An 8-byte double or a 4-byte single constant; the same value gets the same place.
    std::uint16_t double_constant(double value);
    std::uint16_t single_constant(float value);
    // A scratch place in the initialized data (starts as zeros at every run).
    std::uint16_t temporary(std::size_t bytes);

    // The sizes for the image header and the data image; fills in the array descriptors.
    installer::ImageSizes sizes() const;
    std::vector<std::uint8_t> data_image() const;

private:
    std::uint16_t initialized(const std::vector<std::uint8_t>& bytes);
    // A constant of `size` little-endian bytes; the same pattern gets the same place.
    std::uint16_t constant_bytes(std::uint64_t bits, std::size_t size);

    struct ArrayPlan {
        std::uint16_t descriptor;
        ArrayShape shape;
    };
    std::map<std::string, std::uint16_t> variables_;
    std::map<std::string, std::uint16_t> descriptors_;
    std::vector<ArrayPlan> arrays_;
    std::uint32_t variables_end_ = 0;
    std::uint32_t hidden_next_ = 0;
    std::uint16_t initialized_start_ = 0;
    std::vector<std::uint8_t> initialized_;
    std::map<std::pair<std::size_t, std::uint64_t>, std::uint16_t> constants_;  // by size and bit pattern
};

}  // namespace compiler
