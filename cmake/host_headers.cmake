# tovrel_host_headers(TARGET FOLDER HEADER PACKAGE): an interface library of a header-only
# library of Debian's (FOLDER/HEADER in /usr/include) for the MinGW build, which must not see
# the rest of the host's /usr/include: it gets a folder holding only a link to FOLDER.
function(tovrel_host_headers target folder header package)
  find_path(TOVREL_${target}_INCLUDE_DIR ${folder}/${header} PATHS /usr/include
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT TOVREL_${target}_INCLUDE_DIR)
    message(FATAL_ERROR "No ${folder}/${header} in /usr/include (Debian: apt-get install ${package})")
  endif()
  set(headers ${CMAKE_CURRENT_BINARY_DIR}/${folder}-headers)
  file(MAKE_DIRECTORY ${headers})
  file(CREATE_LINK ${TOVREL_${target}_INCLUDE_DIR}/${folder} ${headers}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${headers})
endfunction()
