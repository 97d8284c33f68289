cmake_policy(VERSION 3.20)
# The include check of cmake/layers.cmake on made files: each case includes one header from a
# folder, and the check must pass or stop as the layers say, the rooms of serve/ and serve/live/
# being layers of their own.
#   cmake -DSOURCE=<the sources> -DWORK=<a scratch folder> -P this
set(layers "system,page,listfile,validation,render,driver,serve,serve/http,serve/live,serve/live/watch,serve/live/feed,serve/live/show,serve/live/routes")
# FOLDER|ALLOWED|INCLUDED|EXPECTED (pass or refused)
set(cases
  "serve/live/feed|serve/live/feed,system,page,serve/http|serve/http/http_server.h|pass"
  "serve/live/feed|serve/live/feed,system,page,serve/http|serve/live/show/legend.h|refused"
  "serve/live/feed|serve/live/feed,system,page,serve/http|serve/live/live_pages.h|refused"
  "serve/live/feed|serve/live/feed,system,page,serve/http|serve/live/routes/live_route.h|refused"
  "serve/live/watch|serve/live/watch,system|serve/live/feed/live_feed.h|refused"
  "serve/live/watch|serve/live/watch,system|system/change_stamp.h|pass"
  "serve/live/routes|serve/live/routes,system,page,serve/http,serve/live/feed|serve/live/feed/live_page_list.h|pass"
  "serve/live/routes|serve/live/routes,system,page,serve/http,serve/live/feed|serve/live/live_pages.h|refused"
  "serve/live|serve/live,serve/live/watch,serve/live/feed,serve/live/show|serve/live/show/live_render.h|pass"
  "serve/live|serve/live,serve/live/watch,serve/live/feed,serve/live/show|serve/live/routes/live_route.h|refused"
  "serve/live|serve/live,serve/live/watch,serve/live/feed,serve/live/show|serve/main.h|refused"
  "serve/http|serve/http,system|serve/live/feed/live_feed.h|refused"
  "serve|serve,serve/live,serve/live/routes|serve/live/routes/live_route.h|pass"
  "driver|driver,system|serve/live/watch/arguments.h|refused"
  "driver|driver,system|gtest/gtest.h|pass"
)
set(failed "")
set(n 0)
foreach(case ${cases})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 folder)
  list(GET parts 1 allowed)
  list(GET parts 2 included)
  list(GET parts 3 expected)
  math(EXPR n "${n} + 1")
  set(file ${WORK}/case${n}.cc)
  file(WRITE ${file} "#include \"${included}\"\n")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DALLOWED=${allowed} -DLAYERS=${layers}
            -DSTAMP=${WORK}/case${n}.checked -DPLATFORM_IF=refused -DFILES=${file}
            -P ${SOURCE}/cmake/check_layer_includes.cmake
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(result EQUAL 0)
    set(got pass)
  else()
    set(got refused)
  endif()
  if(NOT got STREQUAL expected)
    string(APPEND failed "\n  ${folder}/ including ${included}: ${got}, not ${expected}")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "the include check is wrong:${failed}")
endif()
message(STATUS "the include check: ${n} cases as the layers say")
