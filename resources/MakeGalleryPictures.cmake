# Makes the pictures of the help page's gallery with veldra-batch, one per line of the list that
# make-help-gallery writes: "<file> <frame> <command> <effect>". A still strategy (frame 0) is
# applied to the title picture; an animation is stepped to the frame and that frame is kept.
# Every run uses the same seed and size, so the build gives the same pictures each time.
#   cmake -DBATCH=... -DLIST=... -DTITLE=... -DSTENCILS=... -DSOURCES=... -DOUT=<page folder>
#         -DSEED=... -DWIDTH=... -DHEIGHT=... -P MakeGalleryPictures.cmake
file(STRINGS ${LIST} jobs)
set(common --seed ${SEED} --width ${WIDTH} --height ${HEIGHT})
set(frames ${OUT}/gallery/frames)
foreach(job IN LISTS jobs)
  separate_arguments(words UNIX_COMMAND "${job}")
  list(GET words 0 file)
  list(GET words 1 frame)
  list(GET words 2 command)
  list(GET words 3 effect)
  get_filename_component(extension ${file} LAST_EXT)
  if(frame EQUAL 0)
    execute_process(COMMAND ${BATCH} ${command} ${effect} ${TITLE} ${OUT}/${file} ${common}
                            --stencils ${STENCILS} --source ${SOURCES}
                    WORKING_DIRECTORY ${OUT} COMMAND_ERROR_IS_FATAL ANY)
  else()
    file(REMOVE_RECURSE ${frames})
    file(MAKE_DIRECTORY ${frames})
    execute_process(COMMAND ${BATCH} ${command} ${effect} ${TITLE} ${frames}/f%04d${extension}
                            --frames ${frame} ${common}
                    WORKING_DIRECTORY ${OUT} COMMAND_ERROR_IS_FATAL ANY)
    string(LENGTH "000${frame}" length)
    math(EXPR start "${length} - 4")
    string(SUBSTRING "000${frame}" ${start} 4 number)
    file(RENAME ${frames}/f${number}${extension} ${OUT}/${file})
    file(REMOVE_RECURSE ${frames})
  endif()
endforeach()
