/*
 * Holds the version string that realprobe and stakulus print for --version.
 */
#pragma once
namespace apps {
constexpr const char* version = "0.1.0";
}
