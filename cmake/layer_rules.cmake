# The layers, lowest first. Each names its folder, the folders of the layers it may
# include (USES, by their full paths) and the host libraries its files may include
# (LIBRARIES, as named by qor_host_library below). A file belongs to the layer of the
# longest folder its path starts with, and so does each header it includes; a layer
# may always include its own folder. "*" allows every layer or every library.
qor_layer_rule(machine)
qor_layer_rule(spritefile USES machine LIBRARIES png zlib gif jpeg webp)
qor_layer_rule(editor USES spritefile machine)
qor_layer_rule(startend USES editor spritefile machine)
qor_layer_rule(platform/pacing USES machine)
qor_layer_rule(platform/view USES machine)
qor_layer_rule(platform/sdl USES platform/view platform/pacing machine LIBRARIES SDL2 X11)
qor_layer_rule(platform/web USES platform/view platform/pacing machine LIBRARIES emscripten)
qor_layer_rule(testing USES startend editor spritefile machine)
# The two hosts' entry points: the one layer that puts a backend under the program.
qor_layer_rule(hosts USES startend editor spritefile machine platform/sdl platform/web platform/view platform/pacing
  LIBRARIES emscripten)
# Above everything and never part of the program.
qor_layer_rule(tests USES * LIBRARIES *)
qor_layer_rule(bench USES * LIBRARIES *)
qor_layer_rule(tools USES * LIBRARIES *)

# The host libraries, each by the regular expressions of the headers it provides. Every
# other header in angle brackets is the system's own (C++, C, POSIX) and open to all.
qor_host_library(SDL2 "^SDL[._]" "^SDL2/")
qor_host_library(X11 "^X11/")
qor_host_library(png "^png[.]h$")
qor_host_library(gif "^gif_lib[.]h$")
qor_host_library(jpeg "^jpeglib[.]h$" "^jerror[.]h$")
qor_host_library(webp "^webp/")
qor_host_library(zlib "^zlib[.]h$")
qor_host_library(emscripten "^emscripten[./]")
qor_host_library(gtest "^gtest/" "^gmock/")
qor_host_library(benchmark "^benchmark/")
