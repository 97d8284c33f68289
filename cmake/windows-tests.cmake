# Whole runs of the Windows programs, started with Windows' own calls: natively, or under
# the emulator of a cross-build (Wine, see cmake/mingw-w64.cmake).
add_executable(windows_program_tests tests/windows_program_test.cc tests/program_fixture.cc)
target_link_libraries(windows_program_tests PRIVATE GTest::gtest_main)
target_include_directories(windows_program_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(windows_program_tests PRIVATE
  TOVREL1_PATH="$<TARGET_FILE:tovrel1>" TOVREL2_PATH="$<TARGET_FILE:tovrel2>"
  TOVREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  TOVREL_WORK_DIR="${CMAKE_CURRENT_BINARY_DIR}/windows_program_tests.work")
add_dependencies(windows_program_tests tovrel1 tovrel2)
gtest_discover_tests(windows_program_tests ${TOVREL_TEST_DISCOVERY})
