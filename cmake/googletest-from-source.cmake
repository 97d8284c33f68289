# GoogleTest built from its sources for the target system, for cross-builds: the host's
# libraries (Debian's libgtest-dev) do not link into Windows programs. Debian's googletest
# package puts the sources in /usr/src/googletest.
set(TOVREL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
    "GoogleTest sources built for the target when cross-compiling")
if(NOT EXISTS ${TOVREL_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${TOVREL_GOOGLETEST_SOURCE} "
                      "(Debian: apt-get install googletest)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${TOVREL_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# It names its libraries GTest::gtest and GTest::gtest_main as the installed package does.
