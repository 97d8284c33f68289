# tovrel_catalogue_text(NAME LANGUAGE VARIABLE): the text NAME (kShellMakePage) of the
# catalogue system/catalogue_LANGUAGE.inc, for what the build writes out of the catalogues
# (a Windows string table). A changed catalogue makes CMake read it again.
function(tovrel_catalogue_text name language variable)
  set(file ${PROJECT_SOURCE_DIR}/system/catalogue_${language}.inc)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(READ ${file} catalogue)
  string(REGEX MATCH "TOVREL_TEXT\\(${name},[ \n]*(\"[^\"\\\\]*\"[ \n]*)+\\)" entry "${catalogue}")
  if(NOT entry)
    message(FATAL_ERROR "no text ${name} without quotes or backslashes in ${file}")
  endif()
  string(REGEX MATCHALL "\"[^\"]*\"" literals "${entry}")
  set(text "")
  foreach(literal ${literals})
    string(REGEX REPLACE "^\"(.*)\"$" "\\1" literal "${literal}")
    string(APPEND text "${literal}")
  endforeach()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()
