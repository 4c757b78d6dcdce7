# Writes a shell of the page: shell.html with the page's script, and in its head the
# script that starts the page (START); when SERVED is ON (the page served beside its
# files), the manifest's link too.
#   cmake -DSHELL=shell.html -DSTART=head-start.js -DSCRIPT=page-script.js -DSERVED=ON -DOUTPUT=out.html -P page_shell.cmake
file(READ ${START} start)
file(READ ${SCRIPT} script)
file(READ ${SHELL} shell)
# Sent without the style's comments and the lines' indentation: the page reads the same.
string(REGEX REPLACE "/\\*[^*]*\\*/" "" shell "${shell}")
string(REGEX REPLACE "\n[ \n]+" "\n" shell "${shell}")
set(head "")
if(SERVED)
  set(head "\n<link rel=\"manifest\" href=\"qor.webmanifest\">")
endif()
string(APPEND head "\n<script>\n\"use strict\";\n${start}\n</script>")
string(REPLACE "@QOR_PAGE_HEAD@" "${head}" shell "${shell}")
string(REPLACE "@QOR_PAGE_SCRIPT@" "${script}" shell "${shell}")
file(WRITE ${OUTPUT} "${shell}")
