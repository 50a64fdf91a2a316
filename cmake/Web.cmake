# The browser build: included by CMakeLists.txt under emcmake (scripts/web).
# The libraries were built for wasm into RR_WEB_PREFIX; the game reads its
# files from the packed /assets folder.
set(RR_WEB_PREFIX "$ENV{RR_WEB_PREFIX}" CACHE PATH "Where scripts/web installed the wasm libraries")
if(NOT EXISTS "${RR_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No wasm libraries in RR_WEB_PREFIX=\"${RR_WEB_PREFIX}\": build the browser version with scripts/web")
endif()
set(RR_BUILD_TESTS OFF)
set(RR_BUILD_BENCH OFF)
set(RR_DATA_DIR_VALUE /assets)
set(RR_GEN_DIR_VALUE /assets)

# Headers the emscripten C++ library lacks (web/compat).
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/compat)

# The game's mix on the page's audio thread: the desktop's mix (engine/mix.h)
# as a small wasm of its own, standalone (web/audio.js stands in for the
# little it imports), run by the AudioWorklet. It throws nothing, so it is
# made before the game's options turn exceptions on: 10 KB compressed.
add_executable(rescue-ride-mix web/mix_module.cpp src/engine/command_mix.cpp src/engine/mix.cpp)
set_target_properties(rescue-ride-mix PROPERTIES SUFFIX ".wasm")
target_include_directories(rescue-ride-mix PRIVATE src)
target_compile_options(rescue-ride-mix PRIVATE -Wall -Wextra -Wno-unused-parameter)
target_link_options(rescue-ride-mix PRIVATE -sSTANDALONE_WASM --no-entry -sALLOW_MEMORY_GROWTH=1
                    -sINITIAL_MEMORY=4MB -sTOTAL_STACK=64KB)

# The scene loader reports bad files by throwing: wasm needs exceptions on.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# All of it built for size: a phone downloads the wasm before the first
# frame and compiles each function the first time it runs, on the page's
# own thread (3.2 MB rather than 3.5, 49 KiB less in brotli); the game's own
# work is a few milliseconds of a frame there.
add_compile_options(-Os)
add_link_options(-Os)

function(rr_web_imported name)
  add_library(${name} INTERFACE IMPORTED)
  list(TRANSFORM ARGN PREPEND "${RR_WEB_PREFIX}/lib/")
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${RR_WEB_PREFIX}/include/SDL2;${RR_WEB_PREFIX}/include"
                                            INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
rr_web_imported(PkgConfig::SDL2 libSDL2_mixer.a libSDL2_ttf.a libfreetype.a libSDL2_image.a libSDL2.a)
rr_web_imported(box2d::box2d libbox2d.a)
rr_web_imported(SQLite::SQLite3 libsqlite3.a)
rr_web_imported(nlohmann_json::nlohmann_json)

# The page's half lives in web/: pre.js runs before the game (IndexedDB),
# audio.js plays the game's sound (with rescue-ride-mix.wasm beside it).
function(rr_web_link target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sFORCE_FILESYSTEM=1 -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency','ccall']"
    -sENVIRONMENT=web -sEXIT_RUNTIME=0
    # SDL's renderer uses no WebGL extension: none is switched on at start-up
    # (asking for each of them is a tenth of a second on a slow phone).
    -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0 -sGL_SUPPORT_SIMPLE_ENABLE_EXTENSIONS=0
    "--pre-js=${CMAKE_SOURCE_DIR}/web/pre.js" "--pre-js=${CMAKE_SOURCE_DIR}/web/audio.js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js;${CMAKE_SOURCE_DIR}/web/audio.js")
  add_dependencies(${target} rescue-ride-mix)
endfunction()
