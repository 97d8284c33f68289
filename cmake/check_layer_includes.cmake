cmake_policy(VERSION 3.20)
# Fails when a file of FOLDER includes a header of one of the LAYERS that is not in ALLOWED
# (the folder itself and the layers below it). Run by cmake/layers.cmake before each library.
#   cmake -DFOLDER=listfile -DALLOWED=listfile,page -DLAYERS=page,listfile,...
#         -DFILES="a.h;b.cc" -DSTAMP=x -P this
string(REPLACE "," ";" allowed "${ALLOWED}")
string(REPLACE "," ";" layers "${LAYERS}")
set(faults "")
foreach(file ${FILES})
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^/\"]+/")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^/\"]+)/.*$" "\\1" target "${line}")
    list(FIND allowed "${target}" found)
    list(FIND layers "${target}" layer)  # "gtest/gtest.h" is no layer's
    if(found EQUAL -1 AND NOT layer EQUAL -1)
      string(APPEND faults "\n  ${file}: ${line}")
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN allowed "/, " named)
  message(FATAL_ERROR "${FOLDER}/ may include only headers of ${named}/:${faults}")
endif()
file(WRITE ${STAMP} "")
