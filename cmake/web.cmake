# The browser build (the `web` preset, Emscripten): the same game as WebAssembly with
# WebGL 2. The libraries come from scripts/web_deps.sh, found like Debian's through
# CMAKE_PREFIX_PATH; this file adds only what the browser needs.

# Routines hand over to each other by symmetric transfer, which needs WebAssembly tail
# calls (Asyncify could not do it); JSON and the command line throw, which needs the
# toolchain's exception support. USE_SDL=0: our SDL2, not the toolchain's built-in SDL 1.
add_compile_options(-fexceptions -mtail-call -sUSE_SDL=0)
# libc++ 13's coroutines live in std::experimental (platform/core/compat.h), which clang
# 14 marks as deprecated.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call -sUSE_SDL=0)

# WebGL comes with the toolchain's runtime: no library to name.
if(NOT TARGET OpenGL::GL)
  add_library(OpenGL::GL INTERFACE IMPORTED)
endif()

# The game's folders link as one rescanned group; wasm-ld takes the same flags as ld.
set(CMAKE_CXX_LINK_GROUP_USING_RESCAN "LINKER:--start-group" "LINKER:--end-group")
set(CMAKE_CXX_LINK_GROUP_USING_RESCAN_SUPPORTED TRUE)

# Content and fonts are packed into the build under these paths; nothing is read under
# /usr/share at run time.
set(ATELIER_CONTENT_DIR "/content")
set(ATELIER_WEB_FONTS
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)

function(atelier_web_page)
  target_compile_definitions(atelier_deps INTERFACE ATELIER_FONT_DIR="/fonts")

  set(web "${CMAKE_SOURCE_DIR}/src/platform/window/web")
  # What the toolchain's own SDL2 port asks for: SDL's audio calls these from JS. In a
  # file, as their names start with "$".
  set(funcs "${CMAKE_BINARY_DIR}/sdl2_js_functions.json")
  file(WRITE "${funcs}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  file(GLOB_RECURSE content_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
  # SHELL: keeps each flag with its file (CMake folds repeated options otherwise).
  set(pack "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content")
  foreach(font ${ATELIER_WEB_FONTS})
    get_filename_component(name "${font}" NAME)
    list(APPEND pack "SHELL:--preload-file ${font}@/fonts/${name}")
  endforeach()

  # build/web: index.html (the page, ours as written), atelier.js, .wasm and .data.
  set_target_properties(atelier PROPERTIES SUFFIX ".js"
    LINK_DEPENDS "${web}/pre.js;${content_files};${ATELIER_WEB_FONTS}")
  add_custom_command(TARGET atelier POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${web}/index.html" "$<TARGET_FILE_DIR:atelier>/index.html")
  target_link_options(atelier PRIVATE
    ${pack}
    --pre-js "${web}/pre.js"
    -lidbfs.js
    -sENVIRONMENT=web
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sEXPORTED_RUNTIME_METHODS=FS,ccall
    -sEXPORTED_FUNCTIONS=_main,_atelier_probe
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${funcs}")
endfunction()
cmake_language(DEFER CALL atelier_web_page)
