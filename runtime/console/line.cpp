// LINE (x1, y1)-(x2, y2): Bresenham on 16-bit integers, every dot through
// plot, so the parts off the screen are skipped and the rest is drawn.
#include <utility>

#include "runtime/console/console_services.hpp"
#include "runtime/console/dots.hpp"
#include "runtime/console/screen_output.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime::console {

void line(Runtime& runtime) {
    require_graphics(runtime);
    const auto colour = std::uint8_t(runtime.regs().al() & 1);
    runtime.set_byte(work_area::shape_colour, colour);
    std::uint16_t x1 = runtime.word(work_area::shape_x1), y1 = runtime.word(work_area::shape_y1);
    std::uint16_t x2 = runtime.word(work_area::shape_x2), y2 = runtime.word(work_area::shape_y2);
    if (x1 == x2 && y1 == y2) {
        plot(runtime, x1, y1, colour);
        return;
    }
    // drawn from the end with the smaller x; a vertical line from (x2, y2)
    if (x1 >= x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const std::int16_t dx = std::int16_t(x2 - x1);
    const bool down = std::int16_t(y1) < std::int16_t(y2);
    const std::int16_t ystep = down ? 1 : -1;
    const std::int16_t dy = std::int16_t(down ? y2 - y1 : y1 - y2);
    std::uint16_t x = x1, y = y1;
    plot(runtime, x, y, colour);
    if (dy <= dx) {
        std::int16_t e = std::int16_t(2 * dy - dx);
        for (std::int16_t k = 0; k < dx; ++k) {
            if (e >= 0) {
                e = std::int16_t(e + 2 * dy - 2 * dx);
                y = std::uint16_t(y + ystep);
            } else {
                e = std::int16_t(e + 2 * dy);
            }
            ++x;
            plot(runtime, x, y, colour);
        }
    } else {
        std::int16_t e = std::int16_t(2 * dx - dy);
        for (std::int16_t k = 0; k < dy; ++k) {
            if (e >= 0) {
                e = std::int16_t(e + 2 * dx - 2 * dy);
                ++x;
            } else {
                e = std::int16_t(e + 2 * dx);
            }
            y = std::uint16_t(y + ystep);
            plot(runtime, x, y, colour);
        }
    }
}

}  // namespace runtime::console
