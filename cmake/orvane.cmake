# Project-wide build helpers.

set(ORVANE_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)

# orvane_target_defaults(<target>): warnings and include root shared by every target.
function(orvane_target_defaults target)
  target_compile_options(${target} PRIVATE ${ORVANE_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# orvane_add_subfolders([BINARY_SUFFIX <suffix>])
# Adds every folder directly under the current source folder that holds a
# CMakeLists.txt, in name order, so a new folder needs no registration. With
# BINARY_SUFFIX each builds in <current binary folder>/<folder><suffix>.
function(orvane_add_subfolders)
  cmake_parse_arguments(PARSE_ARGV 0 orvane_subfolders "" "BINARY_SUFFIX" "")
  file(GLOB orvane_subfolder_names LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT orvane_subfolder_names)
  foreach(orvane_subfolder IN LISTS orvane_subfolder_names)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${orvane_subfolder}/CMakeLists.txt)
      continue()
    endif()
    if(DEFINED orvane_subfolders_BINARY_SUFFIX)
      add_subdirectory(${orvane_subfolder} ${CMAKE_CURRENT_BINARY_DIR}/${orvane_subfolder}${orvane_subfolders_BINARY_SUFFIX})
    else()
      add_subdirectory(${orvane_subfolder})
    endif()
  endforeach()
endfunction()

# orvane_add_gtest(<name> SOURCES ... LIBS ... LABELS ... [GUI])
# One test executable; each test case runs as its own process (its own HOME).
# LABELS (one) pick the suites the sanitizer run repeats: base, platform,
# engine, services, and "view_lifetime" for window tests of object lifetimes;
# "view" for other window tests ("-L view" matches both); "data" for tests
# that need built resources.
function(orvane_add_gtest name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS;LABELS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  orvane_target_defaults(${name})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE orvane_test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE orvane_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  # Window tests see only the project's fonts. Property values reach the
  # discovered tests split at every ";", so each carries a single value: one
  # label, one environment variable.
  set(environment)
  if(ARG_GUI AND DEFINED ORVANE_VIEW_TEST_ENVIRONMENT)
    set(environment ENVIRONMENT "${ORVANE_VIEW_TEST_ENVIRONMENT}")
  endif()
  list(LENGTH ARG_LABELS label_count)
  if(label_count GREATER 1)
    message(FATAL_ERROR "orvane_add_gtest(${name}): one label per test program, not ${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABELS}" ${environment} ${ARG_PROPERTIES})
  set_property(GLOBAL APPEND PROPERTY ORVANE_TEST_TARGETS ${name})
  foreach(label IN LISTS ARG_LABELS)
    set_property(GLOBAL APPEND PROPERTY ORVANE_TEST_TARGETS_${label} ${name})
  endforeach()
endfunction()

# orvane_add_benchmark(<name> SOURCES ... LIBS ...)
function(orvane_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  orvane_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()
