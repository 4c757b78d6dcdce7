# Writes a shell of the page: shell.html with the page's script; in its head, when
# SERVED is ON (the page served beside its files), the manifest's link and the
# program's fetch from the start, while the page's script and qor.js load.
#   cmake -DSHELL=shell.html -DSCRIPT=page-script.js -DSERVED=ON -DOUTPUT=out.html -P page_shell.cmake
file(READ ${SCRIPT} script)
file(READ ${SHELL} shell)
# Sent without the style's comments and the lines' indentation: the page reads the same.
string(REGEX REPLACE "/\\*[^*]*\\*/" "" shell "${shell}")
string(REGEX REPLACE "\n[ \n]+" "\n" shell "${shell}")
set(head "")
if(SERVED)
  # As qor.js fetches it (same-origin credentials), so that the fetch is the one taken.
  set(head "\n<link rel=\"manifest\" href=\"qor.webmanifest\">\n<link rel=\"preload\" href=\"qor.wasm\" as=\"fetch\" type=\"application/wasm\" crossorigin>")
endif()
string(REPLACE "@QOR_PAGE_HEAD@" "${head}" shell "${shell}")
string(REPLACE "@QOR_PAGE_SCRIPT@" "${script}" shell "${shell}")
file(WRITE ${OUTPUT} "${shell}")
