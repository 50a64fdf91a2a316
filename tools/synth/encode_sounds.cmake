# cmake -DIN=<wav folder> -DOUT=<sounds folder> -DSOX=sox -P encode_sounds.cmake
# Every clip the game loads, from WAV to Ogg Vorbis (quality 3: no audible
# loss for these sounds, about a tenth of the size). A clip that does not
# encode fails the build.
include(${CMAKE_CURRENT_LIST_DIR}/clips.cmake)
file(MAKE_DIRECTORY ${OUT})
foreach(name IN LISTS RR_CLIP_FIELDS RR_EXTRA_CLIPS)
  execute_process(COMMAND ${SOX} ${IN}/${name}.wav -C 3 ${OUT}/${name}.ogg RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot encode ${name}.wav as Ogg Vorbis: ${err}")
  endif()
  file(REMOVE ${OUT}/${name}.wav)
endforeach()
