#pragma once
// The real-number services: loads and stores between variables and the
// real-number stack, the arithmetic and comparison, and the elementary
// functions.
namespace runtime {
class Runtime;
}

namespace runtime::numbers {

// loads, stores and the stack
void push_int(Runtime& runtime);      // 8Eh
void push_long(Runtime& runtime);     // 8Fh
void push_single(Runtime& runtime);   // 90h
void push_double(Runtime& runtime);   // 91h
void pop_int(Runtime& runtime);       // 92h
void pop_long(Runtime& runtime);      // 93h
void store_single(Runtime& runtime);  // 94h
void store_double(Runtime& runtime);  // 95h
void fp_swap(Runtime& runtime);       // 96h
void fp_neg(Runtime& runtime);        // 9Dh
void fp_abs(Runtime& runtime);        // 57h

// arithmetic on ARG and FAC, and the comparison
void fp_add(Runtime& runtime);      // 97h
void fp_sub(Runtime& runtime);      // 98h
void fp_sub_rev(Runtime& runtime);  // 99h
void fp_mul(Runtime& runtime);      // 9Ah
void fp_div(Runtime& runtime);      // 9Bh
void fp_div_rev(Runtime& runtime);  // 9Ch
void fp_compare(Runtime& runtime);  // 9Eh
void fp_power(Runtime& runtime);    // 9Fh

// functions replacing FAC
void fp_atn(Runtime& runtime);  // 59h
void fp_cos(Runtime& runtime);  // 5Ah
void fp_exp(Runtime& runtime);  // 60h
void fp_log(Runtime& runtime);  // 6Ah
void fp_sin(Runtime& runtime);  // 73h
void fp_sqr(Runtime& runtime);  // 74h
void fp_tan(Runtime& runtime);  // 75h

}  // namespace runtime::numbers
