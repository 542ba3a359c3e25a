#pragma once
// What the page does for the palmtop, carried out in the page's script
// (page.js): show a screen and the legend of the keys, keep the calculator
// in local storage, and pause the machine until a time has passed
// or the user has done something.
#include <cstdint>
#include <string>
#include <vector>

#include "calculator/legend.hpp"

namespace web {

// The LCD's picture (RGB rows, as the PNG file holds them) and its text.
void show_screen(const std::vector<std::uint8_t>& rgb, int width_pixels, int height_pixels, const std::string& text);

// The keys to type for what, as buttons that type them.
void show_legend(const std::vector<calculator::LegendGroup>& groups);

// The kept calculator `name` between its file at `path` and the browser's
// local storage: fetched into the file (if the storage has it), stored from
// it (forgotten when there is no file), or forgotten.  Throws
// std::runtime_error when the storage does not take it.
void fetch_kept(const std::string& name, const std::string& path);
void store_kept(const std::string& name, const std::string& path);
void forget_kept(const std::string& name);

// A line under the screen: why the calculator stopped, or nothing.
void show_status(const std::string& text);

// Gives the browser the page back: returns after `milliseconds`, or as
// soon as a key or a choice arrives; a negative time waits for those alone.
void pause(double milliseconds);

double now_ms();

}  // namespace web
