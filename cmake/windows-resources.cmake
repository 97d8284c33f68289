# Windows resources for a program: the icon, a version resource and an application manifest,
# made from the templates in windows/. On other systems the function does nothing.
#
#   tovrel_windows_resources(<target> "<file description>" [<more.rc.in>])
#
# The description is what Explorer's Details tab and the Task Manager show for the .exe,
# e.g. "tovrel2: converts a graph list file into a network page with layout buttons".
# <more.rc.in>, a template of windows/, adds resources of the program's own.
if(WIN32)
  enable_language(RC)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/catalogue.cmake)

function(tovrel_windows_resources target description)
  if(NOT WIN32)
    return()
  endif()
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  set(version ${PROJECT_VERSION})
  if(NOT version)
    set(version 0.1.0)  # until project() states a version, as in cmake/packaging.cmake
  endif()
  string(REPLACE "." ";" parts "${version}.0.0.0")
  list(SUBLIST parts 0 4 parts)
  list(JOIN parts "," TOVREL_RC_VERSION_COMMAS)

  set(TOVREL_RC_NAME ${name})
  set(TOVREL_RC_FILE_NAME ${name}${CMAKE_EXECUTABLE_SUFFIX})
  set(TOVREL_RC_VERSION ${version})
  # Inside a resource script's string a quote is written twice and a backslash escapes.
  string(REPLACE "\\" "\\\\" TOVREL_RC_DESCRIPTION "${description}")
  string(REPLACE "\"" "\"\"" TOVREL_RC_DESCRIPTION "${TOVREL_RC_DESCRIPTION}")
  set(sources ${PROJECT_SOURCE_DIR}/windows)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/windows/${name})
  set(TOVREL_RC_ICON ${sources}/tovrel.ico)
  set(TOVREL_RC_MANIFEST ${out}.manifest)
  set(TOVREL_RC_MORE "")
  if(ARGC GREATER 2)
    set(TOVREL_RC_LIST_ICON ${sources}/list-file.ico)
    # Its strings are texts of the catalogues (they hold no quote).
    foreach(text MakePage ListFile)
      foreach(language en ko)
        tovrel_catalogue_text(kShell${text} ${language} TOVREL_RC_${text}_${language})
      endforeach()
    endforeach()
    configure_file(${sources}/${ARGV2} ${out}-more.rc @ONLY)
    set(TOVREL_RC_MORE "#include \"${out}-more.rc\"")
    set(more_depends ${out}-more.rc ${TOVREL_RC_LIST_ICON})
  endif()
  configure_file(${sources}/program.manifest.in ${out}.manifest @ONLY)
  configure_file(${sources}/program.rc.in ${out}.rc @ONLY)
  # windres reports no dependencies: name the files the script includes.
  set_source_files_properties(${out}.rc PROPERTIES
    OBJECT_DEPENDS "${TOVREL_RC_ICON};${TOVREL_RC_MANIFEST};${more_depends}")
  target_sources(${target} PRIVATE ${out}.rc)
  if(MSVC)
    target_link_options(${target} PRIVATE /MANIFEST:NO)  # the linker would add a second one
  endif()
endfunction()
