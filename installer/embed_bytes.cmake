# Writes the bytes of INPUT as a C++ array NAME (and its size) in namespace installer, into OUTPUT.
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
file(WRITE ${OUTPUT}
  "// Made by the build from the assembled ${NAME}; not to be edited.\n"
  "#include <cstddef>\n#include <cstdint>\n\n"
  "namespace installer {\n"
  "extern const std::uint8_t ${NAME}[${size}] = {${bytes}};\n"
  "extern const std::size_t ${NAME}_size = ${size};\n"
  "}  // namespace installer\n")
