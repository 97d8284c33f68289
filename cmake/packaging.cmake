# What `cmake --install` puts where, and the packages CPack makes of it: for Windows a .zip
# of the two programs with the README and the examples, for Debian and Ubuntu a .deb.
if(WIN32)
  # One folder to unpack anywhere: the programs beside the README and the examples.
  set(TOVREL_PROGRAM_DIR .)
  set(TOVREL_DOC_DIR .)
else()
  include(GNUInstallDirs)
  set(TOVREL_PROGRAM_DIR ${CMAKE_INSTALL_BINDIR})
  set(TOVREL_DOC_DIR ${CMAKE_INSTALL_DOCDIR})
endif()
install(TARGETS tovrel1 tovrel2 RUNTIME DESTINATION ${TOVREL_PROGRAM_DIR})
install(FILES README.md DESTINATION ${TOVREL_DOC_DIR})
install(FILES docs/screenshot.png DESTINATION ${TOVREL_DOC_DIR}/docs)  # shown by the README
# Pages converted in the source tree are left out; the examples are the list files.
install(DIRECTORY examples DESTINATION ${TOVREL_DOC_DIR} PATTERN "*.htm" EXCLUDE)

set(CPACK_PACKAGE_NAME tovrel)
if(PROJECT_VERSION)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
else()
  set(CPACK_PACKAGE_VERSION 0.1.0)  # until project() states a version
endif()
set(CPACK_PACKAGE_VENDOR "tovrel")
set(CPACK_PACKAGE_CONTACT "tovrel maintainers <tovrel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converts graph list files into interactive network pages")
set(CPACK_PACKAGE_DESCRIPTION
    "tovrel2 and tovrel1 turn a small graph kept by hand in a plain-text list file into one HTML "
    "page that draws it as an interactive network with vis.js, loaded from the asset server "
    "${TOVREL_ASSET_BASE}.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x64)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION text)
  # The run-time libraries the programs link to, found by Debian's own tool (in dpkg-dev).
  find_program(TOVREL_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(TOVREL_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    message(STATUS "dpkg-shlibdeps not found: the .deb will name no dependencies")
  endif()
endif()
include(CPack)
