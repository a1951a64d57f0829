# Zips the input method's bundle folder into the host's payload archive:
#   cmake -DBUNDLE=<...>/VernioInputMethod.app -DARCHIVE=<...>/VernioInputMethod.zip -P make_input_method_payload.cmake
# The archive holds one top-level folder, the bundle, links kept as links.
# It is rebuilt only when a file of the bundle is newer than it or the list
# of files changed (kept beside it as <archive>.files). Resource files are
# stored, not compressed: they are large and the installer unpacks them on
# the main thread.
cmake_minimum_required(VERSION 3.25)

get_filename_component(bundle_parent "${BUNDLE}" DIRECTORY)
get_filename_component(bundle_name "${BUNDLE}" NAME)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${bundle_parent}" "${BUNDLE}/*")
list(SORT files)
string(REPLACE ";" "\n" listing "${files}")

set(listing_file "${ARCHIVE}.files")
set(stale FALSE)
if(NOT EXISTS "${ARCHIVE}" OR NOT EXISTS "${listing_file}")
  set(stale TRUE)
else()
  file(READ "${listing_file}" previous)
  if(NOT previous STREQUAL listing)
    set(stale TRUE)
  endif()
  foreach(file IN LISTS files)
    if("${bundle_parent}/${file}" IS_NEWER_THAN "${ARCHIVE}")
      set(stale TRUE)
      break()
    endif()
  endforeach()
endif()
if(NOT stale)
  return()
endif()

get_filename_component(archive_dir "${ARCHIVE}" DIRECTORY)
file(MAKE_DIRECTORY "${archive_dir}")
set(partial "${ARCHIVE}.partial.zip")
file(REMOVE "${partial}")
execute_process(
  COMMAND zip -q -r --symlinks -X -n .db:.sqlite3:.t9ctx:.tsv:.bin "${partial}" "${bundle_name}"
  WORKING_DIRECTORY "${bundle_parent}"
  RESULT_VARIABLE zipped)
if(NOT zipped EQUAL 0)
  file(REMOVE "${partial}")
  message(FATAL_ERROR "cannot zip ${BUNDLE} (zip answered ${zipped})")
endif()
file(RENAME "${partial}" "${ARCHIVE}")
file(WRITE "${listing_file}" "${listing}")
message(STATUS "Input-method payload: ${ARCHIVE}")
