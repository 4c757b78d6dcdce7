# The served page runs qor.js as soon as its own script has run, where Emscripten's
# shell has it run async, after a frame of the page.
#   cmake -DPAGE=qor.html -P page_script_tag.cmake
file(READ ${PAGE} page)
set(async_tag "<script async type=\"text/javascript\" src=\"qor.js\"></script>")
string(FIND "${page}" "${async_tag}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PAGE} has no ${async_tag} to run at once")
endif()
string(REPLACE "${async_tag}" "<script src=\"qor.js\"></script>" page "${page}")
file(WRITE ${PAGE} "${page}")
