#pragma once
// The calculator's legend as lines of text beside the LCD: each group under
// its title, its keys packed as many to a line as the width takes.
#include <string>
#include <vector>

#include "calculator/legend.hpp"

namespace apps {

std::vector<std::string> legend_lines(const std::vector<calculator::LegendGroup>& groups, int width);

// The first `width` columns of a UTF-8 text (one column a character).
std::string first_columns(const std::string& text, int width);

}  // namespace apps
