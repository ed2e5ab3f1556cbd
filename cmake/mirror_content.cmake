# Makes the folder DEST hold exactly the files of the folders in SOURCES (a later folder
# wins where two hold the same file). Files and folders that no source holds any more are
# removed, so content deleted or renamed under assets/ is not still loaded from the build's
# copy; files whose copy is already the same are not written again.
#
#   cmake -DDEST=build/assets "-DSOURCES=assets;build/generated_assets" -P mirror_content.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT DEST OR NOT SOURCES)
  message(FATAL_ERROR "mirror_content: DEST and SOURCES must be given")
endif()

set(wanted_files "")
set(wanted_dirs "")
foreach(src IN LISTS SOURCES)
  if(NOT IS_DIRECTORY "${src}")
    message(FATAL_ERROR "mirror_content: the content folder ${src} does not exist")
  endif()
  file(GLOB_RECURSE files RELATIVE "${src}" LIST_DIRECTORIES false "${src}/*")
  file(GLOB_RECURSE entries RELATIVE "${src}" LIST_DIRECTORIES true "${src}/*")
  list(APPEND wanted_files ${files})
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY "${src}/${entry}" AND NOT IS_SYMLINK "${src}/${entry}")
      list(APPEND wanted_dirs "${entry}")
    endif()
  endforeach()
endforeach()

if(IS_DIRECTORY "${DEST}")
  # Stale files first; then folders no source has, deepest first.
  file(GLOB_RECURSE present RELATIVE "${DEST}" LIST_DIRECTORIES false "${DEST}/*")
  foreach(file IN LISTS present)
    if(NOT file IN_LIST wanted_files)
      file(REMOVE "${DEST}/${file}")
    endif()
  endforeach()
  file(GLOB_RECURSE present RELATIVE "${DEST}" LIST_DIRECTORIES true "${DEST}/*")
  list(SORT present ORDER DESCENDING)
  foreach(entry IN LISTS present)
    if(IS_DIRECTORY "${DEST}/${entry}" AND NOT IS_SYMLINK "${DEST}/${entry}" AND NOT entry IN_LIST wanted_dirs)
      file(REMOVE_RECURSE "${DEST}/${entry}")
    endif()
  endforeach()
endif()

# Compared by content, not by time stamp: a copy edited in the build folder, or a source
# restored with an older time, is still brought back to the source.
file(MAKE_DIRECTORY "${DEST}")
foreach(src IN LISTS SOURCES)
  file(GLOB_RECURSE files RELATIVE "${src}" LIST_DIRECTORIES false "${src}/*")
  foreach(file IN LISTS files)
    get_filename_component(dir "${DEST}/${file}" DIRECTORY)
    file(MAKE_DIRECTORY "${dir}")
    file(COPY_FILE "${src}/${file}" "${DEST}/${file}" ONLY_IF_DIFFERENT)
  endforeach()
endforeach()
