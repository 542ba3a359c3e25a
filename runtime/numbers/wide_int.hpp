#pragma once
// A 128-bit unsigned integer for the exact products of 64-bit significands.
// Both compilers we build with provide it; __extension__ keeps -pedantic quiet.
namespace runtime::numbers {

__extension__ typedef unsigned __int128 uint128;

}  // namespace runtime::numbers
