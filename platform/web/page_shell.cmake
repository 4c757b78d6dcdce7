# Writes a shell of the page: shell.html with the page's script, its parts one after
# the other in the order given, and in its head the manifest's link when MANIFEST is ON.
#   cmake -DSHELL=shell.html "-DPARTS=a.js;b.js" -DMANIFEST=ON -DOUTPUT=out.html -P page_shell.cmake
set(script "")
foreach(part ${PARTS})
  file(READ ${part} text)
  get_filename_component(name ${part} NAME)
  string(APPEND script "// ---- ${name}\n${text}")
endforeach()
file(READ ${SHELL} shell)
set(head "")
if(MANIFEST)
  set(head "\n<link rel=\"manifest\" href=\"qor.webmanifest\">")
endif()
string(REPLACE "@QOR_PAGE_HEAD@" "${head}" shell "${shell}")
string(REPLACE "@QOR_PAGE_SCRIPT@" "${script}" shell "${shell}")
file(WRITE ${OUTPUT} "${shell}")
