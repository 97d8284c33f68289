# The Windows installer, tovrel-<version>-windows-x64.msi in packages/ beside the .zip: wixl
# (Debian's package wixl) builds it from windows/tovrel.wxs and the files that `cmake
# --install` lays out, which include the guides as pages (tools/guide_html.py, with Debian's
# python3-markdown) for the Start menu. Without those tools the build says so and makes the
# .zip alone.
find_program(TOVREL_WIXL wixl)
find_program(TOVREL_WIXL_HEAT wixl-heat)
find_program(TOVREL_MSIBUILD msibuild)
find_program(TOVREL_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
set(TOVREL_GUIDES_AS_PAGES OFF)
if(TOVREL_DEBIAN_PYTHON)
  execute_process(COMMAND ${TOVREL_DEBIAN_PYTHON} -c "import markdown"
                  RESULT_VARIABLE no_markdown OUTPUT_QUIET ERROR_QUIET)
  if(no_markdown EQUAL 0)
    set(TOVREL_GUIDES_AS_PAGES ON)
  endif()
endif()
if(NOT TOVREL_GUIDES_AS_PAGES OR NOT TOVREL_WIXL OR NOT TOVREL_WIXL_HEAT OR NOT TOVREL_MSIBUILD)
  message(STATUS "No .msi: it needs wixl, msitools and python3-markdown (Debian: apt-get "
                 "install wixl msitools python3-markdown)")
  return()
endif()

# The guides as pages, beside the Markdown they are made from, so that their pictures and
# links hold.
set(guides ${CMAKE_BINARY_DIR}/guides)
add_custom_command(
  OUTPUT ${guides}/README.html ${guides}/docs/README.ko.html
  COMMAND ${CMAKE_COMMAND} -E make_directory ${guides}/docs
  COMMAND ${TOVREL_DEBIAN_PYTHON} ${PROJECT_SOURCE_DIR}/tools/guide_html.py
          ${PROJECT_SOURCE_DIR}/README.md ${guides}/README.html
  COMMAND ${TOVREL_DEBIAN_PYTHON} ${PROJECT_SOURCE_DIR}/tools/guide_html.py
          ${PROJECT_SOURCE_DIR}/docs/README.ko.md ${guides}/docs/README.ko.html
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/guide_html.py ${PROJECT_SOURCE_DIR}/README.md
          ${PROJECT_SOURCE_DIR}/docs/README.ko.md
  COMMENT "Writing the guides as pages")
add_custom_target(tovrel_guides ALL DEPENDS ${guides}/README.html ${guides}/docs/README.ko.html)
install(FILES ${guides}/README.html DESTINATION ${TOVREL_DOC_DIR})
install(FILES ${guides}/docs/README.ko.html DESTINATION ${TOVREL_DOC_DIR}/docs)

set(msi ${CMAKE_BINARY_DIR}/packages/tovrel-${CPACK_PACKAGE_VERSION}-windows-x64.msi)
file(GLOB_RECURSE examples CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*)
add_custom_command(
  OUTPUT ${msi}
  COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DSOURCE=${PROJECT_SOURCE_DIR}
          -DVERSION=${CPACK_PACKAGE_VERSION} -DWIXL=${TOVREL_WIXL} -DWIXL_HEAT=${TOVREL_WIXL_HEAT}
          -DMSIBUILD=${TOVREL_MSIBUILD} -DOUTPUT=${msi} -P ${PROJECT_SOURCE_DIR}/cmake/make_msi.cmake
  DEPENDS tovrel1 tovrel2 tovrel-serve tovrel-tray tovrel_assets tovrel_guides
          ${guides}/README.html ${guides}/docs/README.ko.html ${CMAKE_BINARY_DIR}/README.txt
          ${PROJECT_SOURCE_DIR}/windows/tovrel.wxs ${PROJECT_SOURCE_DIR}/windows/tovrel.ico
          ${PROJECT_SOURCE_DIR}/cmake/make_msi.cmake ${TOVREL_ASSET_LIST} ${examples}
  COMMENT "Building the installer ${msi}")
add_custom_target(tovrel_msi ALL DEPENDS ${msi})
