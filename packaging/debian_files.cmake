# Writes what a Debian system keeps beside the program, as its policy asks: the manual
# page and the changelog compressed with gzip -9n (no name, no time stamp), and the
# licence as a machine-readable copyright file.
#   cmake -DSOURCE=. -DOUT=build/packaging -P packaging/debian_files.cmake
file(MAKE_DIRECTORY ${OUT})
foreach(name packaging/qor.1 packaging/changelog)
  get_filename_component(base ${name} NAME)
  execute_process(COMMAND gzip -9n -c ${SOURCE}/${name} OUTPUT_FILE ${OUT}/${base}.gz RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${name}")
  endif()
endforeach()
# The licence's text from its permission on, each line indented and a blank line as " .".
file(STRINGS ${SOURCE}/LICENSE lines)
set(text "")
set(started OFF)
foreach(line IN LISTS lines)
  if(line MATCHES "^Permission")
    set(started ON)
  endif()
  if(started AND line STREQUAL "")
    string(APPEND text " .\n")
  elseif(started)
    string(APPEND text " ${line}\n")
  endif()
endforeach()
file(STRINGS ${SOURCE}/LICENSE notice REGEX "^Copyright")
string(REGEX REPLACE "^Copyright \\(c\\) " "" notice "${notice}")
file(WRITE ${OUT}/copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: qor

Files: *
Copyright: ${notice}
License: Expat

License: Expat
${text}")
