# Puts the page into one folder that any static host serves as it is, dist/ beside the
# page, and into a zip of that folder: the page with its service worker, manifest and
# icons, the single-file page, and an index.html that opens the page.
#   cmake -DSOURCE=platform/web -DPAGE=build-web -DZIP=qor-web-1.0.zip -P web_dist.cmake
include(${SOURCE}/page_files.cmake)
set(dist ${PAGE}/dist)
file(REMOVE_RECURSE ${dist})
file(MAKE_DIRECTORY ${dist})
foreach(name ${QOR_PAGE_FILES} qor-sw.js qor-single.html)
  file(COPY ${PAGE}/${name} DESTINATION ${dist})
endforeach()
file(COPY ${SOURCE}/index.html DESTINATION ${dist})
file(GLOB names RELATIVE ${dist} ${dist}/*)
file(REMOVE ${PAGE}/${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${PAGE}/${ZIP} --format=zip -- ${names}
  WORKING_DIRECTORY ${dist} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not zip ${dist}")
endif()
message(STATUS "The page for a static host: ${dist} and ${PAGE}/${ZIP}")
