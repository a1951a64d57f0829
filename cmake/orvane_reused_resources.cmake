# Generated resources (candidate table, lexicon, context models, typing
# vocabulary) can come from another build folder that already made them:
# scripts/test points the sanitizer build at the default one, so they are
# copied instead of built and counted again. A resource missing there when this
# folder is configured is built here as usual.
set(ORVANE_RESOURCES_FROM "" CACHE PATH "Build folder whose generated resources this build copies")

# orvane_reuse_resources(<found var> <what> <output>...): when every output
# exists at the same place under ORVANE_RESOURCES_FROM, adds the command that
# copies them here and sets <found var> to TRUE.
function(orvane_reuse_resources found what)
  set(${found} FALSE PARENT_SCOPE)
  if(NOT ORVANE_RESOURCES_FROM)
    return()
  endif()
  get_filename_component(from "${ORVANE_RESOURCES_FROM}" ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
  if(from STREQUAL CMAKE_BINARY_DIR)
    return()
  endif()
  set(sources)
  set(copies)
  foreach(output IN LISTS ARGN)
    file(RELATIVE_PATH relative ${CMAKE_BINARY_DIR} ${output})
    if(NOT EXISTS ${from}/${relative})
      return()
    endif()
    get_filename_component(folder ${output} DIRECTORY)
    list(APPEND sources ${from}/${relative})
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${CMAKE_COMMAND} -E copy ${from}/${relative} ${output})
  endforeach()
  add_custom_command(OUTPUT ${ARGN} ${copies} DEPENDS ${sources}
    COMMENT "Copying ${what} from ${from}" VERBATIM)
  set(${found} TRUE PARENT_SCOPE)
endfunction()
