# Run after the page is linked: puts the manifest and the icons beside the page and
# writes its service worker, qor-sw.js, with the list of the page's files, the SHA-256
# of each, and a version made from their contents.
#   cmake -DSOURCE=platform/web -DPACKAGING=packaging -DPAGE=build-web -P offline_files.cmake
set(ICONS qor-192.png qor-512.png)
file(COPY ${SOURCE}/qor.webmanifest DESTINATION ${PAGE})
foreach(icon ${ICONS})
  file(COPY ${PACKAGING}/${icon} DESTINATION ${PAGE})
endforeach()
include(${SOURCE}/page_files.cmake)
set(FILES ${QOR_PAGE_FILES})
set(contents "")
set(QOR_OFFLINE_FILES "")
foreach(name ${FILES})
  file(SHA256 ${PAGE}/${name} hash)
  string(APPEND contents "${name} ${hash}\n")
  if(QOR_OFFLINE_FILES)
    string(APPEND QOR_OFFLINE_FILES ", ")
  endif()
  string(APPEND QOR_OFFLINE_FILES "[\"${name}\", \"${hash}\"]")
endforeach()
string(SHA256 QOR_OFFLINE_VERSION "${contents}")
string(SUBSTRING ${QOR_OFFLINE_VERSION} 0 16 QOR_OFFLINE_VERSION)
configure_file(${SOURCE}/service_worker.js ${PAGE}/qor-sw.js @ONLY)
