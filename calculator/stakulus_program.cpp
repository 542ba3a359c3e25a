#include "calculator/stakulus_program.hpp"

#include <memory>

#include "calculator/calculator.hpp"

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

// Edition 1.1 has fewer registers but the two data arrays: its array
// bodies take more room.
basic::ProgramRegions stakul11_regions() {
    basic::ProgramRegions regions = stakulus_regions();
    regions.arrays_bytes = 0x0800;
    return regions;
}

StakulusDefinition define(const Edition& edition, basic::ProgramRegions regions) {
    basic::ProgramDefinition program(std::string(edition.program_file), regions);
    CalcState state = declare_state(program, edition);
    for (std::string_view item : edition.min_depth_direct_data) program.data_item(item);
    for (std::string_view item : edition.min_depth_layered_data) program.data_item(item);
    return {std::move(program), std::move(state)};
}

void add(basic::Programs& programs, const Edition& edition, StakulusDefinition definition, Resume resume) {
    auto shared = std::make_shared<const StakulusDefinition>(std::move(definition));
    programs.add(shared->program, [shared, &edition, resume](basic::Basic& b) {
        Calculator(b, shared->state, edition).run(resume && resume(b));
    });
}
}  // namespace

StakulusDefinition define_stakulus() { return define(edition_201, stakulus_regions()); }
StakulusDefinition define_stakul11() { return define(edition_11, stakul11_regions()); }

void add_stakulus(basic::Programs& programs, Resume resume) {
    add(programs, edition_201, define_stakulus(), std::move(resume));
}
void add_stakul11(basic::Programs& programs, Resume resume) {
    add(programs, edition_11, define_stakul11(), std::move(resume));
}

}  // namespace calculator
