#pragma once
// The constants and coefficient tables of the elementary functions, as the
// bit patterns the library holds.  Tables are highest degree first, in the
// order the Horner evaluation consumes them.
#include <array>

#include "runtime/numbers/polynomial.hpp"
#include "runtime/numbers/real.hpp"

namespace runtime::numbers::function_constants {

constexpr Real ln_2{0x3FE6'2E42'FEFA'39EF};
constexpr Real log2_e{0x3FF7'1547'652B'82FE};
constexpr Real one_over_two_pi{0x3FC4'5F30'6DC9'C883};
constexpr Real half_pi{0x3FF9'21FB'5444'2D18};

// 2^f for f in [0, 1): the Taylor coefficients (ln 2)^j / j!, j = 15 .. 0.
constexpr std::array<Real, 16> power_of_two_coefficients{{
    {0x3CEC'36E8'43B0'4022}, {0x3D33'1496'4D58'78A9}, {0x3D78'1619'3166'D0F9}, {0x3DBC'3BD6'50FC'2986},
    {0x3DFE'8CAC'7351'BB25}, {0x3E3E'4CF5'158B'8ECA}, {0x3E7B'5253'D395'E7C4}, {0x3EB6'2C02'23A5'C824},
    {0x3EEF'FCBF'C588'B0C7}, {0x3F24'3091'2F86'C787}, {0x3F55'D87F'E78A'6731}, {0x3F83'B2AB'6FBA'4E77},
    {0x3FAC'6B08'D704'A0C0}, {0x3FCE'BFBD'FF82'C58F}, {0x3FE6'2E42'FEFA'39EF}, {0x3FF0'0000'0000'0000},
}};

// ln((1+z)/(1-z)) / z in z^2.
constexpr std::array<Real, 5> logarithm_coefficients{{
    {0x3FCC'951A'0300'0000}, {0x3FD2'491B'3045'0000}, {0x3FD9'9999'9BA2'6900},
    {0x3FE5'5555'5555'4192}, {0x4000'0000'0000'0000},
}};
// Reference points 2^(k/4), k = 0..3, and their natural logarithms (k >= 1).
constexpr std::array<Real, 4> log_reference{{
    {0x3FF0'0000'0000'0000}, {0x3FF3'06FE'0A31'B713}, {0x3FF6'A09E'667F'3BC7}, {0x3FFA'E89F'995A'D39D},
}};
constexpr std::array<Real, 4> log_of_reference{{
    {0x0000'0000'0000'0000}, {0x3FC6'2E42'FEFA'39E0}, {0x3FD6'2E42'FEFA'39E0}, {0x3FE0'A2B2'3F3B'AB60},
}};

// atan(t) / t in t^2.
constexpr std::array<Real, 5> arctangent_coefficients{{
    {0x3FBC'37E9'AD39'7134}, {0xBFC2'490B'4D51'1901}, {0x3FC9'9999'9095'6BB6},
    {0xBFD5'5555'5554'C529}, {0x3FF0'0000'0000'0000},
}};
// atan(k/8) for k = 1..8 at index k - 1.
constexpr std::array<Real, 8> arctangent_of_eighths{{
    {0x3FBF'D5BA'9AAC'2F6E}, {0x3FCF'5B75'F92C'80DE}, {0x3FD6'F619'41E4'DEF1}, {0x3FDD'AC67'0561'BB4F},
    {0x3FE1'E00B'ABDE'FEB4}, {0x3FE4'978F'A326'9EE1}, {0x3FE7'00A7'C578'4634}, {0x3FE9'21FB'5444'2D18},
}};

// The angle w is in quarter turns (w * pi/2 radians), polynomials in w^2.
constexpr std::array<Real, 9> cosine_coefficients{{
    {0x3DD2'0C62'C2F2'D7F5}, {0xBE3B'6E24'F44B'128F}, {0x3E9F'9D38'A376'3CC3}, {0xBEFA'6D1F'2A20'4A8C},
    {0x3F4E'1F50'6891'BABB}, {0xBF95'5D3C'7E3C'BFFA}, {0x3FD0'3C1F'081B'5AC4}, {0xBFF3'BD3C'C9BE'45DE},
    {0x3FF0'0000'0000'0000},
}};
constexpr std::array<Real, 8> sine_coefficients{{
    {0xBE06'FADB'9F15'5744}, {0x3E6E'8F43'4D01'8D63}, {0xBECE'3074'FDE8'871F}, {0x3F25'0783'487E'E782},
    {0xBF73'2D2C'CE62'BD86}, {0x3FB4'66BC'6775'AAE2}, {0xBFE4'ABBC'E625'BE53}, {0x3FF9'21FB'5444'2D18},
}};
constexpr std::array<Real, 4> tangent_numerator_coefficients{{
    {0x3FF0'0000'0000'0000}, {0xC062'FEA6'85FF'2B0D}, {0x40A5'FF4E'58DE'AD6E}, {0xC0C1'5FBB'AA8C'6A22},
}};
constexpr std::array<Real, 4> tangent_denominator_coefficients{{
    {0x4031'BB79'7BC5'69F8}, {0xC089'26DD'B9C8'3D02}, {0x40B9'3227'D330'4CB9}, {0xC0B6'1F07'95DE'70E0},
}};

// The tables as the Horner evaluation takes them.
constexpr Polynomial power_of_two{power_of_two_coefficients};
constexpr Polynomial logarithm{logarithm_coefficients};
constexpr Polynomial arctangent{arctangent_coefficients};
constexpr Polynomial cosine{cosine_coefficients};
constexpr Polynomial sine{sine_coefficients};
constexpr Polynomial tangent_numerator{tangent_numerator_coefficients};
constexpr Polynomial tangent_denominator{tangent_denominator_coefficients};

}  // namespace runtime::numbers::function_constants
