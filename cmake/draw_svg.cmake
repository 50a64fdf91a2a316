# cmake -DSVG=in.svg -DPNG=out.png -DRSVG=rsvg-convert [-DPNGQUANT=pngquant] [-DZOOM=0.25] -P draw_svg.cmake
# Draws the SVG at its own size, then (with pngquant) shrinks the PNG to a
# palette of at most 256 colours with alpha when that keeps it close to the
# drawing (quality 80 or better); otherwise the full-colour PNG stays.
# ZOOM draws it smaller (the quick first-frame copies of the start-up art).
if(NOT ZOOM)
  set(ZOOM 1)
endif()
execute_process(COMMAND ${RSVG} -z ${ZOOM} -o ${PNG}.full ${SVG} RESULT_VARIABLE drawn)
if(NOT drawn EQUAL 0)
  file(REMOVE ${PNG}.full)
  message(FATAL_ERROR "rsvg-convert cannot draw ${SVG}")
endif()
if(PNGQUANT)
  execute_process(COMMAND ${PNGQUANT} --quality=80-98 --speed 3 --strip --force --output ${PNG} ${PNG}.full
                  RESULT_VARIABLE packed OUTPUT_QUIET ERROR_QUIET)
  if(packed EQUAL 0)
    file(REMOVE ${PNG}.full)
    return()
  endif()
endif()
file(RENAME ${PNG}.full ${PNG})
