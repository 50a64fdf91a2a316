# Every SVG under assets/art becomes a PNG of the same name in the build
# tree, at the SVG's own size (canvas units). A broken SVG fails the build.
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert is missing: install the Debian package librsvg2-bin")
endif()
file(GLOB_RECURSE RR_SVGS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/art/*.svg)
set(RR_PNGS)
foreach(svg ${RR_SVGS})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/assets/art ${svg})
  string(REGEX REPLACE "\\.svg$" ".png" rel_png ${rel})
  set(png ${CMAKE_BINARY_DIR}/assets/art/${rel_png})
  get_filename_component(dir ${png} DIRECTORY)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${RSVG_CONVERT} -o ${png} ${svg}
    DEPENDS ${svg}
    COMMENT "Drawing art/${rel_png}" VERBATIM)
  list(APPEND RR_PNGS ${png})
endforeach()
add_custom_target(rr_art ALL DEPENDS ${RR_PNGS})
