cmake_policy(VERSION 3.20)
# Fails when a file of FOLDER includes a header of one of the LAYERS that is not in ALLOWED
# (the folder itself and the layers below it), and, unless PLATFORM_IF is "allowed", when a
# file other than a test (*_test.cc) asks with #if which system it is built for: that belongs
# in system/. Run by cmake/layers.cmake before each library.
#   cmake -DFOLDER=listfile -DALLOWED=listfile,page -DLAYERS=page,listfile,...
#         -DPLATFORM_IF=refused -DFILES="a.h;b.cc" -DSTAMP=x -P this
string(REPLACE "," ";" allowed "${ALLOWED}")
string(REPLACE "," ";" layers "${LAYERS}")
set(faults "")
foreach(file ${FILES})
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^/\"]+/")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^/\"]+)/.*$" "\\1" target "${line}")
    # A room of a layer ("serve/http", "serve/live/feed") is a layer of its own: the include
    # belongs to the deepest layer whose folder holds it.
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)/[^/\"]+\".*$" "\\1" folder
           "${line}")
    while(folder MATCHES "/")
      list(FIND layers "${folder}" room)
      if(NOT room EQUAL -1)
        set(target "${folder}")
        break()
      endif()
      string(REGEX REPLACE "/[^/]+$" "" folder "${folder}")
    endwhile()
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

set(platform_macros "_WIN32|_WIN64|WIN32|__MINGW32__|__MINGW64__|__CYGWIN__|__linux__|__linux|__unix__|__unix|__APPLE__|__MACH__|__FreeBSD__|__NetBSD__|__OpenBSD__|_POSIX_VERSION")
if(NOT PLATFORM_IF STREQUAL "allowed")
  foreach(file ${FILES})
    if(file MATCHES "_test\\.cc$")
      continue()
    endif()
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*(if|ifdef|ifndef|elif|elifdef|elifndef)[ \t(!]")
    foreach(line ${lines})
      if(line MATCHES "(^|[^A-Za-z0-9_])(${platform_macros})([^A-Za-z0-9_]|$)")
        string(APPEND faults "\n  ${file}: ${line}")
      endif()
    endforeach()
  endforeach()
endif()
if(faults)
  message(FATAL_ERROR "${FOLDER}/ may not ask which system it is built for; that is system/'s "
                      "work (a header, with a _posix.cc and a _win32.cc beside it):${faults}")
endif()
file(WRITE ${STAMP} "")
