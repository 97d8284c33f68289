cmake_policy(VERSION 3.20)
# Writes OUTPUT, a C++ source that holds each of the files INPUTS byte for byte as a
# std::string_view named by NAMES (tovrel::NAME), declared in HEADER. Run at build time:
#   cmake -DINPUTS="a.txt;b.txt" -DNAMES="kA;kB" -DHEADER=x/y.h -DOUTPUT=out.cc -P this
set(source "// Made by cmake/embed_text.cmake from the files named below; do not edit.\n")
string(APPEND source "#include \"${HEADER}\"\n\nnamespace tovrel {\nnamespace {\n")
set(views "")
foreach(input name IN ZIP_LISTS INPUTS NAMES)
  file(READ ${input} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    "
         bytes "${bytes}")
  cmake_path(GET input FILENAME file)
  string(APPEND source "// ${file}\nconst unsigned char ${name}Bytes[${size}] = {\n    ${bytes}};\n")
  string(APPEND views "const std::string_view ${name}(reinterpret_cast<const char*>(${name}Bytes), ${size});\n")
endforeach()
string(APPEND source "\n}  // namespace\n\n${views}\n}  // namespace tovrel\n")
# Written only when it changes, so that an unchanged text rebuilds nothing.
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "${source}" @ONLY)
