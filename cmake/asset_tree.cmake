# The asset tree that tovrel-serve publishes under /Graph/vis/, laid out in build/assets as the
# pages ask for it: dist/vis.js, which browser/vis-bundle/build.mjs bundles with esbuild from
# the ES modules of vis-network and vis-data (browser/node_modules, pinned by
# browser/package-lock.json), its style sheet under two names, the licences of what it holds,
# and the preview picture. This is the one list of its files: the build writes it, one path
# relative to the tree a line, into ${TOVREL_ASSET_LIST}, and the packages and the scripts
# that check them read it from there.
set(TOVREL_NPM_DIR ${PROJECT_SOURCE_DIR}/browser/node_modules CACHE PATH
    "The npm packages of browser/ that the asset tree's vis.js is bundled from")
set(vis_network_package ${TOVREL_NPM_DIR}/vis-network/package.json)
if(NOT EXISTS ${vis_network_package} OR NOT EXISTS ${TOVREL_NPM_DIR}/esbuild/package.json)
  message(FATAL_ERROR "vis-network and esbuild are not installed in ${TOVREL_NPM_DIR}: run "
                      "scripts/setup-npm.sh (npm ci in browser/), which scripts/setup.sh also runs")
endif()
file(READ ${PROJECT_SOURCE_DIR}/browser/package.json wanted_packages)
string(JSON vis_network_wanted GET "${wanted_packages}" dependencies vis-network)
file(READ ${vis_network_package} vis_network_package_text)
string(JSON TOVREL_VIS_NETWORK_VERSION GET "${vis_network_package_text}" version)
if(NOT TOVREL_VIS_NETWORK_VERSION STREQUAL vis_network_wanted)
  message(FATAL_ERROR "${TOVREL_NPM_DIR} holds vis-network ${TOVREL_VIS_NETWORK_VERSION}, not "
                      "${vis_network_wanted}: run scripts/setup-npm.sh")
endif()
# How tovrel-serve names the library it publishes.
set(TOVREL_VIS_NAME "vis-network ${TOVREL_VIS_NETWORK_VERSION}" CACHE INTERNAL "")
find_program(TOVREL_NODE node REQUIRED)

set(TOVREL_ASSET_TREE ${CMAKE_BINARY_DIR}/assets CACHE INTERNAL "")
set(TOVREL_ASSET_LIST ${CMAKE_BINARY_DIR}/asset-tree.txt CACHE INTERNAL "")
# The files that the bundling writes, then the picture copied from the sources.
set(bundled_files dist/vis.js dist/vis.css dist/vis-network.min.css LICENSE-MIT
    LICENSE-APACHE-2.0 THIRD-PARTY-LICENSES.txt)
set(TOVREL_ASSET_FILES ${bundled_files} img/tovrel.jpg)

set(bundle_dir ${PROJECT_SOURCE_DIR}/browser/vis-bundle)
# The patch queue: patches/series gives the order, and the build applies what it lists (a
# patch that it does not list stops the build).
file(GLOB bundle_patches CONFIGURE_DEPENDS ${bundle_dir}/patches/*.patch)
file(GLOB bundle_scripts CONFIGURE_DEPENDS ${bundle_dir}/*.mjs)
list(TRANSFORM bundled_files PREPEND ${TOVREL_ASSET_TREE}/ OUTPUT_VARIABLE bundle_outputs)
add_custom_command(OUTPUT ${bundle_outputs}
                   COMMAND ${TOVREL_NODE} ${bundle_dir}/build.mjs ${TOVREL_ASSET_TREE}
                   DEPENDS ${bundle_scripts} ${bundle_patches} ${bundle_dir}/patches/series
                           ${PROJECT_SOURCE_DIR}/browser/package-lock.json
                           ${vis_network_package}
                   COMMENT "Bundling vis-network and vis-data into the asset tree" VERBATIM)
add_custom_command(OUTPUT ${TOVREL_ASSET_TREE}/img/tovrel.jpg
                   COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/assets/tovrel.jpg
                           ${TOVREL_ASSET_TREE}/img/tovrel.jpg
                   DEPENDS ${PROJECT_SOURCE_DIR}/assets/tovrel.jpg VERBATIM)

list(JOIN TOVREL_ASSET_FILES "\n" asset_list_text)
file(CONFIGURE OUTPUT ${TOVREL_ASSET_LIST} CONTENT "${asset_list_text}\n" @ONLY)
add_custom_target(tovrel_assets ALL DEPENDS ${bundle_outputs} ${TOVREL_ASSET_TREE}/img/tovrel.jpg)
