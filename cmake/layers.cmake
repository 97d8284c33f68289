# The converter's folders are layers. Each is one static library that links only the layers
# below it, and its files may include only headers of its own folder and of those layers: a
# check of the includes runs before each library is built, so an include that points up
# stops the build with the file and the line, and no cycle can form between folders.
#
#   driver          the programs: command line, page file, template, drawing the graph
#   validation      render      the checks and the error graph; the node and edge statements
#   listfile        the model, the reader and the notice graph
#   page            what every layer writes with: page stream, statements, script strings
#   system          the one door to the operating system, and Status
#
# What differs between systems is in system/ alone: the check also stops a platform #if
# (_WIN32, __linux__...) in any other folder's code, though not in its tests.
set(TOVREL_LAYERS_BELOW_system "")
set(TOVREL_LAYERS_BELOW_page system)
set(TOVREL_LAYERS_BELOW_listfile system page)
set(TOVREL_LAYERS_BELOW_validation system page listfile)
set(TOVREL_LAYERS_BELOW_render system page listfile)
set(TOVREL_LAYERS_BELOW_driver system page listfile validation render)
# tovrel-serve above the converter, in rooms: http/ (the server, which knows nothing of list
# files); the rooms of the live pages: watch/ (when a list file is read again), feed/ (each
# page's versions and those waiting for them), show/ (what a page shows of its list file,
# through the driver), routes/ (their addresses), and live/ itself (the thread that takes a save
# from watch/ through show/ into feed/); and the program in serve/ itself.
set(TOVREL_LAYERS_BELOW_serve/http system)
set(TOVREL_LAYERS_BELOW_serve/live/watch system)
set(TOVREL_LAYERS_BELOW_serve/live/feed system page serve/http)
set(TOVREL_LAYERS_BELOW_serve/live/show system page listfile validation render driver serve/http
    serve/live/feed)
set(TOVREL_LAYERS_BELOW_serve/live/routes system page serve/http serve/live/feed)
set(TOVREL_LAYERS_BELOW_serve/live system page listfile validation render driver serve/http
    serve/live/watch serve/live/feed serve/live/show)
set(TOVREL_LAYERS_BELOW_serve system page listfile validation render driver serve/http
    serve/live/watch serve/live/feed serve/live/show serve/live/routes serve/live)
# tray/ (tovrel-tray) runs tovrel-serve as a program, and so needs nothing of its rooms.
set(TOVREL_LAYERS_BELOW_serve/tray system)

# tovrel_layer(FOLDER SOURCES...): the library tovrel_FOLDER of the folder's sources.
function(tovrel_layer folder)
  set(below ${TOVREL_LAYERS_BELOW_${folder}})
  add_library(tovrel_${folder} STATIC ${ARGN})
  target_include_directories(tovrel_${folder} PUBLIC ${PROJECT_SOURCE_DIR})
  foreach(layer ${below})
    target_link_libraries(tovrel_${folder} PUBLIC tovrel_${layer})
  endforeach()

  tovrel_check_includes(${folder} tovrel_${folder})
endfunction()

# tovrel_check_includes(FOLDER TARGET): checks the includes of the folder's files before
# TARGET is built.
function(tovrel_check_includes folder target)
  set(below ${TOVREL_LAYERS_BELOW_${folder}})
  file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h
       ${PROJECT_SOURCE_DIR}/${folder}/*.cc ${PROJECT_SOURCE_DIR}/${folder}/*.inc)
  set(stamp ${CMAKE_BINARY_DIR}/layers/${folder}.checked)
  set(platform_if refused)
  if(folder STREQUAL "system")
    set(platform_if allowed)
  endif()
  string(JOIN "," allowed ${folder} ${below})
  string(JOIN "," layers system page listfile validation render driver serve serve/http
         serve/live serve/live/watch serve/live/feed serve/live/show serve/live/routes
         serve/tray)
  string(REPLACE "/" "_" name ${folder})
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DALLOWED=${allowed} -DLAYERS=${layers}
            -DSTAMP=${stamp} -DPLATFORM_IF=${platform_if}
            "-DFILES=${files}" -P ${PROJECT_SOURCE_DIR}/cmake/check_layer_includes.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/check_layer_includes.cmake
    COMMENT "Checking the includes of ${folder}/"
    VERBATIM)
  add_custom_target(tovrel_${name}_includes DEPENDS ${stamp})
  add_dependencies(${target} tovrel_${name}_includes)
endfunction()

# tovrel_layer_tests(FOLDER SOURCES...): the GoogleTest program FOLDER_tests, which links the
# folder's library and so sees only its layer and those below.
function(tovrel_layer_tests folder)
  add_executable(${folder}_tests ${ARGN})
  target_link_libraries(${folder}_tests PRIVATE tovrel_${folder} GTest::gtest_main)
  gtest_discover_tests(${folder}_tests ${TOVREL_TEST_DISCOVERY})
endfunction()
