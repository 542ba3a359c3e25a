// Service 14h set_def_seg: DEF SEG = n, the segment PEEK and POKE use.
#include "runtime/dispatch/control_services.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/word_argument.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime {

void set_def_seg(Runtime& runtime) { runtime.set_word(work_area::def_seg, pop_word_argument(runtime)); }

}  // namespace runtime
