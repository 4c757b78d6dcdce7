# Folders are layers: each folder's library may include only its own folder and the
# folders of the layers below it. qor_layer(TARGET FOLDER USES...) checks the includes
# of FOLDER before TARGET builds, so an include against the direction fails the build.
function(qor_layer target folder)
  string(REPLACE ";" "," allowed "${ARGN}")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  string(REPLACE "/" "_" stampName ${folder})
  set(stamp ${CMAKE_BINARY_DIR}/layers/${stampName}.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DFOLDER=${folder} "-DALLOWED=${allowed}" -DSTAMP=${stamp}
      -P ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
    VERBATIM
    DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
    COMMENT "Checking that ${folder}/ includes only the layers below it")
  add_custom_target(${target}_layer DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layer)
endfunction()
