# Folders are layers (cmake/layer_rules.cmake): every source file of the tree belongs to
# one, and each of its includes must name its own layer, a layer below it or a host
# library the layer may use. The check reads every file before any library builds, so
# an include against the direction fails the build.

# The C++ sources of the tree at root, the folders of build trees (those holding a
# CMakeCache.txt) and hidden folders left out. An extra CONFIGURE_DEPENDS makes the build
# list them anew when one is added or removed.
function(qor_source_files out root)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${root} ${ARGN} ${root}/*)
  set(files "")
  foreach(entry ${entries})
    if(entry MATCHES "^\\." OR EXISTS ${root}/${entry}/CMakeCache.txt)
      continue()
    endif()
    if(IS_DIRECTORY ${root}/${entry})
      file(GLOB_RECURSE found RELATIVE ${root} ${ARGN} ${root}/${entry}/*.cpp ${root}/${entry}/*.h ${root}/${entry}/*.cc
        ${root}/${entry}/*.c ${root}/${entry}/*.hpp)
      list(APPEND files ${found})
    elseif(entry MATCHES "\\.(cpp|h|cc|c|hpp)$")
      list(APPEND files ${entry})
    endif()
  endforeach()
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# The check, once for the whole tree; qor_layer(TARGET) makes TARGET build after it.
function(qor_layers_check)
  qor_source_files(sources ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS)
  list(TRANSFORM sources PREPEND ${PROJECT_SOURCE_DIR}/)
  set(stamp ${CMAKE_BINARY_DIR}/layers.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${stamp}
      -P ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
    VERBATIM
    DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake ${PROJECT_SOURCE_DIR}/cmake/layer_rules.cmake
      ${PROJECT_SOURCE_DIR}/cmake/layers.cmake
    COMMENT "Checking that every file includes only its own layer and those below it")
  add_custom_target(qor_layers DEPENDS ${stamp})
endfunction()

function(qor_layer target)
  add_dependencies(${target} qor_layers)
endfunction()
