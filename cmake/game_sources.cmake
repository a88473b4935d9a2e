# The game's sources, folder by folder: the console the programs see, the engine,
# the three programs, the hosted runner and the pixel core. The native build and
# the page's emscripten build both read this one list. GAME_ROOT is the
# repository's root.
foreach(folder console puzzle largepuzzle smallpuzzle menu hosted pixels)
  string(TOUPPER ${folder} name)
  file(GLOB ${name}_SOURCES CONFIGURE_DEPENDS ${GAME_ROOT}/${folder}/*.cpp)
endforeach()
set(GAME_SOURCES ${CONSOLE_SOURCES} ${PUZZLE_SOURCES} ${LARGEPUZZLE_SOURCES} ${SMALLPUZZLE_SOURCES}
    ${MENU_SOURCES} ${HOSTED_SOURCES} ${PIXELS_SOURCES})
