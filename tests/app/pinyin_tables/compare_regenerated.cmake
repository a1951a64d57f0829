# Runs the pinyin table generator into SCRATCH and compares every file with the
# build's copy in BUILT, byte for byte.
file(REMOVE_RECURSE ${SCRATCH})
execute_process(
  COMMAND ${PYTHON} ${GENERATOR} --libime-pinyindict ${PINYINDICT} --libime-dictionary ${DICTIONARY}
          --jieba ${JIEBA} --scowl ${SCOWL} --output-dir ${SCRATCH}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the generator failed: ${result}")
endif()
file(GLOB regenerated RELATIVE ${SCRATCH} ${SCRATCH}/*)
list(LENGTH regenerated count)
if(count LESS 8)
  message(FATAL_ERROR "the generator wrote ${count} files, not 8")
endif()
foreach(name IN LISTS regenerated)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRATCH}/${name} ${BUILT}/${name}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${name} differs from the build's copy")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
