// CIRCLE (x, y), r: the midpoint circle, one dot per step, dots taken as
// square; each of the eight symmetric dots is clipped on its own.
#include "runtime/console/console_services.hpp"
#include "runtime/console/dots.hpp"
#include "runtime/console/screen_output.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime::console {

namespace {
void plot_eight(Runtime& runtime, std::uint16_t cx, std::uint16_t cy, std::int16_t x, std::int16_t y,
                std::uint8_t colour) {
    const auto at = [&](int dx, int dy) {
        plot(runtime, std::uint16_t(cx + dx), std::uint16_t(cy + dy), colour);
    };
    at(x, y);
    at(x, -y);
    at(-x, -y);
    at(-x, y);
    at(y, x);
    at(y, -x);
    at(-y, -x);
    at(-y, x);
}
}  // namespace

void circle(Runtime& runtime) {
    require_graphics(runtime);
    const auto colour = std::uint8_t(runtime.regs().al() & 1);
    runtime.set_byte(work_area::shape_colour, colour);
    const std::uint16_t cx = runtime.word(work_area::shape_x1);
    const std::uint16_t cy = runtime.word(work_area::shape_y1);
    const auto radius = std::int16_t(runtime.word(work_area::shape_x2));
    std::int16_t x = 0, y = radius;
    std::int16_t d = std::int16_t(3 - 2 * radius);
    while (x < y) {
        plot_eight(runtime, cx, cy, x, y, colour);
        if (d < 0) {
            d = std::int16_t(d + 4 * x + 6);
        } else {
            d = std::int16_t(d + 4 * (x - y) + 10);
            --y;
        }
        ++x;
    }
    if (x == y) plot_eight(runtime, cx, cy, x, y, colour);
}

}  // namespace runtime::console
