# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the pictures of the help page's gallery with veldra-batch, one per line of the list that
# make-help-gallery writes: "<file> <frames> <command> <effect>". A still strategy (frames 0) is
# applied to the title picture; an animation is stepped that many frames into one animated WebP
# file, lossy, so that ten seconds of it stay small.
# Every run uses the same seed and size, so the build gives the same pictures each time.
#   cmake -DBATCH=... -DLIST=... -DTITLE=... -DSTENCILS=... -DSOURCES=... -DOUT=<page folder>
#         -DSEED=... -DWIDTH=... -DHEIGHT=... -P MakeGalleryPictures.cmake
file(STRINGS ${LIST} jobs)
set(common --seed ${SEED} --width ${WIDTH} --height ${HEIGHT})
set(quality 50)
foreach(job IN LISTS jobs)
  separate_arguments(words UNIX_COMMAND "${job}")
  list(GET words 0 file)
  list(GET words 1 frames)
  list(GET words 2 command)
  list(GET words 3 effect)
  if(frames EQUAL 0)
    execute_process(COMMAND ${BATCH} ${command} ${effect} ${TITLE} ${OUT}/${file} ${common}
                            --stencils ${STENCILS} --source ${SOURCES}
                    WORKING_DIRECTORY ${OUT} COMMAND_ERROR_IS_FATAL ANY)
  else()
    execute_process(COMMAND ${BATCH} ${command} ${effect} ${TITLE} ${OUT}/${file}
                            --frames ${frames} --quality ${quality} ${common}
                    WORKING_DIRECTORY ${OUT} COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
