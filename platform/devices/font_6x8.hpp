#pragma once
// The system font: 256 glyphs in the code-page-437 layout, each a 6x8 cell
// of five glyph columns and a sixth column that is blank except where a
// character must join its right-hand neighbour (underline, box drawing,
// shades, blocks).  The LCD's text mode draws with it, and the library's
// graphics text uses the same bytes.
//
// A glyph is five bytes, one per column, left column first; bit 0 is the top
// row and bit 7 the eighth (bottom) row.  Ordinary characters keep to the
// top seven rows; the eighth is used only by characters that join the cell
// below (underline, box drawing, shades, blocks, the upper half of the
// integral) and by the inverse glyphs 08h and 0Ah.
#include <cstdint>
#include <span>

namespace platform {

inline constexpr int cell_width_dots = 6;
inline constexpr int cell_height_dots = 8;
inline constexpr int glyph_columns = 5;
inline constexpr int glyph_table_bytes = 256 * glyph_columns;

// The glyph of code c is bytes 5c .. 5c+4.
std::span<const std::uint8_t, glyph_table_bytes> glyph_table();
// The sixth column of every code.
std::span<const std::uint8_t, 256> join_columns();

// Column 0..5 of the cell of `code`: a glyph column, or the join column.
std::uint8_t glyph_cell_column(std::uint8_t code, int column);

}  // namespace platform
