#include "calculator/stakulus_program.hpp"

#include <memory>

#include "calculator/calculator.hpp"
#include "calculator/key_tables.hpp"

namespace calculator {

namespace {
// The data segment of the compiled program: variables 03D0h..05C2h,
// initialized data up to 075Eh, array bodies up to the stack bottom 0CE0h,
// and the stack up to 1390h.
basic::ProgramRegions stakulus_regions() {
    basic::ProgramRegions regions;
    regions.variables_bytes = 0x05C2 - 0x03D0;
    regions.initialized_bytes = 0x075E - 0x05C2;
    regions.arrays_bytes = 0x0CE0 - 0x075E;
    regions.stack_bytes = 0x1390 - 0x0CE0;
    return regions;
}
}  // namespace

StakulusDefinition define_stakulus() {
    basic::ProgramDefinition program(std::string(edition_201.program_file), stakulus_regions());
    CalcState state = declare_state(program, edition_201);
    for (std::string_view item : keys::min_depth_direct_data) program.data_item(item);
    for (std::string_view item : keys::min_depth_layered_data) program.data_item(item);
    return {std::move(program), std::move(state)};
}

void add_stakulus(basic::Programs& programs) {
    auto definition = std::make_shared<const StakulusDefinition>(define_stakulus());
    programs.add(definition->program,
                 [definition](basic::Basic& b) { Calculator(b, definition->state, edition_201).run(); });
}

}  // namespace calculator
