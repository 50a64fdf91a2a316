# Every SVG under assets/art becomes a PNG of the same name in the build
# tree, at the SVG's own size (canvas units), packed to a palette by
# pngquant where that keeps the picture (cmake/draw_svg.cmake). A broken SVG
# fails the build. The renderer scales the art to the window as it loads.
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert is missing: install the Debian package librsvg2-bin")
endif()
find_program(PNGQUANT pngquant)
if(NOT PNGQUANT)
  message(WARNING "pngquant is missing (Debian package pngquant): the art ships as full-colour PNG, twice the size")
  set(PNGQUANT "")
endif()
file(GLOB_RECURSE RR_SVGS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/art/*.svg)
# assets/art/kids/ holds the children's parts (heads, hair, faces), one file
# per child: the sprites of a level's rescue and clinic draw that child from
# the same parts (<use href="../kids/kid1.svg#head"/>). They are not sprites.
file(GLOB RR_KID_PARTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/art/kids/*.svg)
list(FILTER RR_SVGS EXCLUDE REGEX "/assets/art/kids/")
set(RR_PNGS)
foreach(svg ${RR_SVGS})
  set(parts)
  file(READ ${svg} text)
  if(text MATCHES "\\.\\./kids/")
    set(parts ${RR_KID_PARTS})
  endif()
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/assets/art ${svg})
  string(REGEX REPLACE "\\.svg$" ".png" rel_png ${rel})
  set(png ${CMAKE_BINARY_DIR}/assets/art/${rel_png})
  get_filename_component(dir ${png} DIRECTORY)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -DSVG=${svg} -DPNG=${png} -DRSVG=${RSVG_CONVERT} -DPNGQUANT=${PNGQUANT}
            -P ${CMAKE_SOURCE_DIR}/cmake/draw_svg.cmake
    DEPENDS ${svg} ${parts} ${CMAKE_SOURCE_DIR}/cmake/draw_svg.cmake
    COMMENT "Drawing art/${rel_png}" VERBATIM)
  list(APPEND RR_PNGS ${png})
endforeach()
# The big pictures of the first screens also come at a quarter of their size
# (<name>.small.png, a few KB each): a start-up draws its first frame from
# them while the full art is still being decoded, then swaps it in.
set(RR_SMALL_FIRST shell/splash_bg shell/logo shell/loading_bg shell/loading_ambulance)
foreach(id ${RR_SMALL_FIRST})
  set(svg ${CMAKE_SOURCE_DIR}/assets/art/${id}.svg)
  set(png ${CMAKE_BINARY_DIR}/assets/art/${id}.small.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -DSVG=${svg} -DPNG=${png} -DRSVG=${RSVG_CONVERT} -DPNGQUANT=${PNGQUANT} -DZOOM=0.25
            -P ${CMAKE_SOURCE_DIR}/cmake/draw_svg.cmake
    DEPENDS ${svg} ${CMAKE_SOURCE_DIR}/cmake/draw_svg.cmake ${CMAKE_BINARY_DIR}/assets/art/${id}.png
    COMMENT "Drawing art/${id}.small.png" VERBATIM)
  list(APPEND RR_PNGS ${png})
endforeach()
add_custom_target(rr_art ALL DEPENDS ${RR_PNGS})
