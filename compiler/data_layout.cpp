/*
 * Hands out data segment offsets while code is generated, then describes the finished segment for
 * the image. The constructor fixes the scalars, the hidden variables and the array descriptors;
 * constants and temporaries are then appended behind them as the generator asks. Array bodies come
 * last, so their addresses are known only when nothing more will be appended. For that reason
 * sizes() and data_image() belong after the last request for a constant or temporary.
 */
#include "compiler/data_layout.hpp"

#include <bit>
#include <stdexcept>

#include "compiler/expression_types.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace compiler {

namespace {
// Ten bytes run up to and including the first bound, and each of seven further dimensions adds 4:
// 10 + 28 = 38.
constexpr std::size_t descriptor_bytes = 38;  // room for 8 dimensions
constexpr const char* too_big = "the variables do not fit in the data segment";

std::uint8_t element_type_code(ValueType type) {
    switch (type) {
    case ValueType::integer: return 0x00;
    case ValueType::double_real: return 0x06;
    case ValueType::single: return 0x0A;
    case ValueType::long_integer: return 0x04;
    case ValueType::string: return 0x03;
    }
    return 0;
}

void put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    bytes[at] = std::uint8_t(value);
    bytes[at + 1] = std::uint8_t(value >> 8);
}
}  // namespace

DataLayout::DataLayout(const Analysis& analysis, std::size_t extra_variable_bytes) {
    // Kept in 32 bits so that a sum past 65535 is still seen by the limit checks instead of
    // wrapping.
    std::uint32_t next = runtime::work_area::size;
    for (const auto& [name, type] : analysis.variables) {
        variables_[name] = std::uint16_t(next);
        next += std::uint32_t(value_bytes(type));
        if (next > 0xF000) throw std::length_error(too_big);
    }
    hidden_next_ = next;
    variables_end_ = next + std::uint32_t(extra_variable_bytes);
    if (variables_end_ > 0xF000) throw std::length_error(too_big);
    // This must be set before the loop below, because initialized() computes its offsets from it.
    initialized_start_ = std::uint16_t(variables_end_);
    for (const auto& [name, shape] : analysis.arrays) {
        const std::uint16_t at = initialized(std::vector<std::uint8_t>(descriptor_bytes, 0));
        descriptors_[name] = at;
        arrays_.push_back({at, shape});
    }
}

std::uint16_t DataLayout::hidden(std::size_t bytes) {
    const std::uint32_t at = hidden_next_;
    hidden_next_ += std::uint32_t(bytes);
    // A plain logic_error is not caught by compile(), which turns only length_error into a
    // diagnostic: a wrong count is a mistake in the compiler, not in the user's program.
    if (hidden_next_ > variables_end_) throw std::logic_error("more hidden variables than were asked for");
    return std::uint16_t(at);
}

std::uint16_t DataLayout::initialized(const std::vector<std::uint8_t>& bytes) {
    const std::uint32_t at = std::uint32_t(initialized_start_) + std::uint32_t(initialized_.size());
    // Array bodies are not counted yet; sizes() repeats the check with them included.
    if (at + bytes.size() > 0xF000) throw std::length_error(too_big);
    initialized_.insert(initialized_.end(), bytes.begin(), bytes.end());
    return std::uint16_t(at);
}

std::uint16_t DataLayout::constant_bytes(std::uint64_t bits, std::size_t size) {
    // The size is part of the key because a 4-byte and an 8-byte constant can have equal bits.
    const auto key = std::make_pair(size, bits);
    if (const auto found = constants_.find(key); found != constants_.end()) return found->second;
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t k = 0; k < size; ++k) bytes[k] = std::uint8_t(bits >> (8 * k));
    return constants_[key] = initialized(bytes);
}

std::uint16_t DataLayout::double_constant(double value) {
    // Comparing bits rather than values keeps 0.0 and -0.0 in separate places.
    return constant_bytes(std::bit_cast<std::uint64_t>(value), 8);
}

std::uint16_t DataLayout::single_constant(float value) {
    return constant_bytes(std::bit_cast<std::uint32_t>(value), 4);
}

// Each call takes new bytes and never enters them in constants_, so a temporary cannot overwrite a
// shared constant.
std::uint16_t DataLayout::temporary(std::size_t bytes) { return initialized(std::vector<std::uint8_t>(bytes, 0)); }

installer::ImageSizes DataLayout::sizes() const {
    installer::ImageSizes s;
    s.variables_bytes = std::uint16_t(variables_end_ - runtime::work_area::size);
    s.initialized_bytes = std::uint16_t(initialized_.size());
    std::uint32_t bodies = 0;
    for (const ArrayPlan& a : arrays_) bodies += std::uint32_t(ExpressionTypes::array_bytes(a.shape));
    if (std::uint32_t(initialized_start_) + initialized_.size() + bodies > 0xF000) throw std::length_error(too_big);
    s.arrays_bytes = std::uint16_t(bodies);
    return s;
}

// Works on a copy, so descriptors stay zero in initialized_ and the call can be repeated. For
// A%(10, 4) the descriptor gets 11 * 5 = 55 elements of 2 bytes, first bound 10, then multiplier
// 11 and bound 4, and the next body starts 110 bytes further on.
std::vector<std::uint8_t> DataLayout::data_image() const {
    std::vector<std::uint8_t> image = initialized_;
    std::uint32_t body = std::uint32_t(initialized_start_) + std::uint32_t(initialized_.size());
    for (const ArrayPlan& a : arrays_) {
        const std::size_t at = a.descriptor - initialized_start_;
        const auto& bounds = a.shape.upper_bounds;
        std::uint32_t elements = 1;
        for (int b : bounds) elements *= std::uint32_t(b) + 1;
        put16(image, at + 0, body);
        image[at + 2] = element_type_code(a.shape.type);
        image[at + 3] = std::uint8_t(bounds.size());
        put16(image, at + 4, elements);
        put16(image, at + 6, std::uint32_t(value_bytes(a.shape.type)));
        put16(image, at + 8, std::uint32_t(bounds[0]));
        std::uint32_t multiplier = std::uint32_t(bounds[0]) + 1;
        // For k = 7 the last word lands at 0x0C + 24 = 36, the final two bytes of the descriptor.
        for (std::size_t k = 1; k < bounds.size() && k < 8; ++k) {
            put16(image, at + 0x0A + 4 * (k - 1), multiplier);
            put16(image, at + 0x0C + 4 * (k - 1), std::uint32_t(bounds[k]));
            multiplier *= std::uint32_t(bounds[k]) + 1;
        }
        body += std::uint32_t(ExpressionTypes::array_bytes(a.shape));
    }
    return image;
}

}  // namespace compiler
