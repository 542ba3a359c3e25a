# Initial cache of the Emscripten build (cmake -C): C++ exceptions on (the
# binding unwinds through them; Emscripten turns catching off by default),
# the portability shims of compat/ (the one place for them) ahead of every
# source, and an optimised build.
set(CMAKE_BUILD_TYPE Release CACHE STRING "")
set(CMAKE_CXX_FLAGS "-fexceptions -isystem ${CMAKE_CURRENT_LIST_DIR}/compat -include ${CMAKE_CURRENT_LIST_DIR}/compat/portability.hpp" CACHE STRING "")
set(CMAKE_EXE_LINKER_FLAGS "-fexceptions" CACHE STRING "")
