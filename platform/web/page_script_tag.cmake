# The served page runs qor.js as soon as its own script has run, where Emscripten's
# shell has it run async, after a frame of the page.
#   cmake -DPAGE=qor.html -P page_script_tag.cmake
file(READ ${PAGE} page)
string(REPLACE "<script async type=\"text/javascript\" src=\"qor.js\"></script>" "<script src=\"qor.js\"></script>" page "${page}")
file(WRITE ${PAGE} "${page}")
