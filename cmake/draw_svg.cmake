# cmake -DSVG=in.svg -DPNG=out.png -DRSVG=rsvg-convert [-DPNGQUANT=pngquant] [-DZOOM=0.25] -P draw_svg.cmake
# Draws the SVG at its own size, then (with pngquant) shrinks the PNG to a
# palette of at most 256 colours with alpha when that keeps it close to the
# drawing (quality 80 or better); otherwise the full-colour PNG stays.
# ZOOM draws it smaller (the quick first-frame copies of the start-up art).
if(NOT ZOOM)
  set(ZOOM 1)
endif()
# A sprite drawn from the children's parts (../kids/) is drawn from a copy
# with the parts beside it: the SVG library reads no file above the drawing.
set(from ${SVG})
file(READ ${SVG} text)
if(text MATCHES "\\.\\./kids/")
  get_filename_component(art ${SVG} DIRECTORY)
  set(work ${PNG}.parts)
  file(REMOVE_RECURSE ${work})
  file(COPY ${art}/../kids DESTINATION ${work})
  string(REPLACE "../kids/" "kids/" text "${text}")
  get_filename_component(name ${SVG} NAME)
  set(from ${work}/${name})
  file(WRITE ${from} "${text}")
endif()
execute_process(COMMAND ${RSVG} -z ${ZOOM} -o ${PNG}.full ${from} RESULT_VARIABLE drawn)
if(work)
  file(REMOVE_RECURSE ${work})
endif()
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
