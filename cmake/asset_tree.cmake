# The asset tree that tovrel-serve publishes under /Graph/vis/, laid out in build/assets as the
# pages ask for it: vis.js 4.21.0 from npm with its licences, and the preview picture. This is
# the one list of its files: the build writes it, one path relative to the tree a line, into
# ${TOVREL_ASSET_LIST}, and the packages and the scripts that check them read it from there.
set(TOVREL_VIS_DIR ${PROJECT_SOURCE_DIR}/browser/node_modules/vis CACHE PATH
    "The npm package vis@4.21.0, whose dist/ the asset tree is made of")
if(NOT EXISTS ${TOVREL_VIS_DIR}/dist/vis.js OR NOT EXISTS ${TOVREL_VIS_DIR}/package.json)
  message(FATAL_ERROR "vis.js is not installed in ${TOVREL_VIS_DIR}: run scripts/setup-npm.sh "
                      "(npm ci in browser/), which scripts/setup.sh also runs")
endif()
file(READ ${TOVREL_VIS_DIR}/package.json vis_package)
string(JSON vis_version GET "${vis_package}" version)
if(NOT vis_version STREQUAL "4.21.0")
  message(FATAL_ERROR "${TOVREL_VIS_DIR} holds vis ${vis_version}, not 4.21.0: run scripts/setup-npm.sh")
endif()
file(GLOB vis_network_images CONFIGURE_DEPENDS RELATIVE ${TOVREL_VIS_DIR}
     ${TOVREL_VIS_DIR}/dist/img/network/*.png)

# Every file of the tree, as pairs: where it goes in the tree, and the file it is made from.
set(asset_tree_files)
foreach(file dist/vis.js dist/vis.css dist/vis-network.min.css ${vis_network_images}
        LICENSE-MIT LICENSE-APACHE-2.0)
  list(APPEND asset_tree_files ${file} ${TOVREL_VIS_DIR}/${file})
endforeach()
list(APPEND asset_tree_files img/tovrel.jpg ${PROJECT_SOURCE_DIR}/assets/tovrel.jpg)

set(TOVREL_ASSET_TREE ${CMAKE_BINARY_DIR}/assets CACHE INTERNAL "")
set(TOVREL_ASSET_LIST ${CMAKE_BINARY_DIR}/asset-tree.txt CACHE INTERNAL "")
# The paths in the tree alone, for the install rules of cmake/packaging.cmake.
set(TOVREL_ASSET_FILES)
set(asset_outputs)
set(asset_list_text)
while(asset_tree_files)
  list(POP_FRONT asset_tree_files file source)
  add_custom_command(OUTPUT ${TOVREL_ASSET_TREE}/${file}
                     COMMAND ${CMAKE_COMMAND} -E copy ${source} ${TOVREL_ASSET_TREE}/${file}
                     DEPENDS ${source} VERBATIM)
  list(APPEND TOVREL_ASSET_FILES ${file})
  list(APPEND asset_outputs ${TOVREL_ASSET_TREE}/${file})
  string(APPEND asset_list_text "${file}\n")
endwhile()
file(CONFIGURE OUTPUT ${TOVREL_ASSET_LIST} CONTENT "${asset_list_text}" @ONLY)
add_custom_target(tovrel_assets ALL DEPENDS ${asset_outputs})
