# What `cmake --install` puts where, and the packages CPack makes of it: for Windows a .zip
# of the three programs with the asset tree, the README and the examples, for Debian and
# Ubuntu a .deb.
if(WIN32)
  # One folder to unpack anywhere: the programs beside the asset tree, the README and the
  # examples.
  set(TOVREL_PROGRAM_DIR .)
  set(TOVREL_DOC_DIR .)
  set(TOVREL_ASSETS_DIR assets)
else()
  include(GNUInstallDirs)
  set(TOVREL_PROGRAM_DIR ${CMAKE_INSTALL_BINDIR})
  set(TOVREL_DOC_DIR ${CMAKE_INSTALL_DOCDIR})
  # Where tovrel-serve looks for it from bin/: ../share/tovrel/assets.
  set(TOVREL_ASSETS_DIR ${CMAKE_INSTALL_DATADIR}/tovrel/assets)
endif()
install(TARGETS tovrel1 tovrel2 tovrel-serve RUNTIME DESTINATION ${TOVREL_PROGRAM_DIR})
if(WIN32)
  install(TARGETS tovrel-tray RUNTIME DESTINATION ${TOVREL_PROGRAM_DIR})
endif()
# vis.js with its licences, and the preview picture: the files of the asset tree's list
# (cmake/asset_tree.cmake), and nothing else that an older build left in its folder.
foreach(file IN LISTS TOVREL_ASSET_FILES)
  get_filename_component(folder ${file} DIRECTORY)
  install(FILES ${TOVREL_ASSET_TREE}/${file} DESTINATION ${TOVREL_ASSETS_DIR}/${folder})
endforeach()
if(NOT WIN32)
  # A systemd user unit; it names the program where this install puts it, which CPack
  # decides only when it installs (/usr), so it is written then.
  install(CODE "
    set(bindir \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(READ \"${PROJECT_SOURCE_DIR}/serve/tovrel-serve.service.in\" unit)
    string(REPLACE \"@BINDIR@\" \"\${bindir}\" unit \"\${unit}\")
    string(REPLACE \"@DOCDIR@\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}\" unit \"\${unit}\")
    string(REPLACE \"@ASSET_BASE@\" \"${TOVREL_ASSET_BASE}\" unit \"\${unit}\")
    file(WRITE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/systemd/user/tovrel-serve.service\"
         \"\${unit}\")
    message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/systemd/user/tovrel-serve.service\")
  ")
endif()
install(FILES README.md DESTINATION ${TOVREL_DOC_DIR})
if(WIN32)
  # The guide a Windows user opens first, in Notepad: UTF-8 with its byte-order mark, and
  # CRLF line ends, which the tree keeps as LF.
  file(READ ${PROJECT_SOURCE_DIR}/windows/README.txt guide)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/README.txt CONTENT "${guide}" @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION ${TOVREL_DOC_DIR})
endif()
# Every picture the README and the Korean guide show, read from their links (a guide that
# changes makes CMake read them again), the Korean guide, and the notes on testing and
# performance that the README links to, in docs/ as in the tree, so that the links between
# them, to the examples and to the pictures hold when installed too.
set(guide_pictures "")
foreach(guide README.md docs/README.ko.md)
  file(READ ${PROJECT_SOURCE_DIR}/${guide} text)
  # A "]" would keep CMake's list from being split.
  string(REPLACE "](" "<link>" text "${text}")
  string(REGEX MATCHALL "<link>(docs/)?[^)/]+\\.png\\)" links "${text}")
  foreach(link ${links})
    string(REGEX REPLACE "^<link>(docs/)?([^)]+)\\)$" "docs/\\2" picture "${link}")
    list(APPEND guide_pictures ${picture})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES guide_pictures)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/README.ko.md)
install(FILES ${guide_pictures} docs/README.ko.md docs/testing.md docs/performance.md
        DESTINATION ${TOVREL_DOC_DIR}/docs)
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
    "${TOVREL_ASSET_BASE}. tovrel-serve is that asset server for this machine.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x64)
  # The programs at the top of the .zip: unpacked to C:\tovrel, they are C:\tovrel\tovrel2.exe,
  # as the guides say.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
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
if(WIN32)
  include(cmake/msi.cmake)
endif()
