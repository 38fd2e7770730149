# Writes OUT, a C++ source that registers the bytes of IN as resource NAME.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" hexlen)
math(EXPR size "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT} "// Generated from ${IN}; do not edit.\n#include \"winbase/resources.h\"\n\nnamespace {\nconst unsigned char data[] = {\n${bytes}0};\nconst nuvrel::ResourceRegistration reg(\"${NAME}\", data, ${size});\n}  // namespace\n")
