# Cross-builds the Windows programs with Debian's MinGW-w64 (POSIX threads variant).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything linked in, so that a program needs no DLL beyond Windows' own: the C++ and GCC
# run-time libraries and winpthread would otherwise have to travel beside each .exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# CTest and try_run start the built programs under Wine. The prefix lives in the build tree;
# C.UTF-8 lets Wine pass non-ASCII paths through unharmed, and with the debugger turned off a
# crash ends the program with a failing status instead of a debugger session.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(TOVREL_WINE NAMES wine64 wine PATHS /usr/lib/wine)
  if(TOVREL_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        env WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix WINEDEBUG=-all LC_ALL=C.UTF-8
        WINEDLLOVERRIDES=winedbg.exe=d ${TOVREL_WINE})
  endif()
endif()
