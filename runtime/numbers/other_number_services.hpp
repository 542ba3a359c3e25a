#pragma once
// The number services beside the loads, stores, arithmetic and functions:
// STR$, INT and SGN, the radix strings, the packing functions and the random
// generator.  Their string results go on the string stack.
namespace runtime {
class Runtime;
}

namespace runtime::numbers {

// number text
void str_number(Runtime& runtime);         // 88h
void str_number_digits(Runtime& runtime);  // 89h

// INT and SGN
void fp_int(Runtime& runtime);  // 66h
void fp_sgn(Runtime& runtime);  // 72h

// radix strings
void hex_string(Runtime& runtime);  // 7Bh
void oct_string(Runtime& runtime);  // 86h
void bin_string(Runtime& runtime);  // 77h

// packing
void mkd_string(Runtime& runtime);  // 83h
void mki_string(Runtime& runtime);  // 84h
void mks_string(Runtime& runtime);  // 85h

// random numbers
void rnd(Runtime& runtime);             // 70h
void randomize_seed(Runtime& runtime);  // 3Fh

}  // namespace runtime::numbers
