cmake_policy(VERSION 3.20)
# Builds the .msi: lays out what `cmake --install` installs, stripped, in BUILD/msi/stage, lists
# its files for wixl-heat (the programs, which windows/tovrel.wxs names itself, left out) and
# runs wixl. wixl runs in BUILD/msi and is given relative paths only, so that no path of the
# build machine goes into the package.
#   cmake -DBUILD=... -DSOURCE=... -DVERSION=0.1.0 -DWIXL=... -DWIXL_HEAT=... -DMSIBUILD=...
#         -DOUTPUT=x.msi -P this
set(work ${BUILD}/msi)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/icons)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${work}/stage --strip
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
file(COPY ${SOURCE}/windows/tovrel.wxs DESTINATION ${work})
file(COPY ${SOURCE}/windows/tovrel.ico DESTINATION ${work}/icons)

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${work}/stage ${work}/stage/*)
list(FILTER files EXCLUDE REGEX "^[^/]*\\.exe$")
list(SORT files)
list(JOIN files "\n" listed)
file(WRITE ${work}/files.txt "${listed}\n")
execute_process(COMMAND ${WIXL_HEAT} --prefix "" --component-group Files --var var.Stage
                        --directory-ref INSTALLDIR --win64
                INPUT_FILE ${work}/files.txt OUTPUT_FILE ${work}/files.wxs
                WORKING_DIRECTORY ${work} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${WIXL} -a x64 -D Version=${VERSION} -D Win64=yes -D Stage=stage
                        -D Icons=icons -o tovrel.msi tovrel.wxs files.wxs
                WORKING_DIRECTORY ${work} COMMAND_ERROR_IS_FATAL ANY)
# wixl 0.101 writes the root HKMU as 4, which Windows Installer does not know: -1 is the root
# that is HKCU per user and HKLM with ALLUSERS=1.
execute_process(COMMAND ${MSIBUILD} tovrel.msi -q "UPDATE `Registry` SET `Root` = -1 WHERE `Root` = 4"
                WORKING_DIRECTORY ${work} COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
file(RENAME ${work}/tovrel.msi ${OUTPUT})
