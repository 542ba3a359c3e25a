#pragma once
// What the page does for the palmtop, carried out in the page's script
// (page.js): show a screen, and pause the machine until a time has passed
// or the user has done something.
#include <cstdint>
#include <string>
#include <vector>

namespace web {

// The LCD's picture (RGB rows, as the PNG file holds them) and its text.
void show_screen(const std::vector<std::uint8_t>& rgb, int width_pixels, int height_pixels, const std::string& text);

// A line under the screen: why the calculator stopped, or nothing.
void show_status(const std::string& text);

// Gives the browser the page back: returns after `milliseconds`, or as
// soon as a key or a choice arrives; a negative time waits for those alone.
void pause(double milliseconds);

double now_ms();

}  // namespace web
