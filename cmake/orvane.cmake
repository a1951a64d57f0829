# Project-wide build helpers.

set(ORVANE_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)

# orvane_target_defaults(<target>): warnings and include root shared by every target.
function(orvane_target_defaults target)
  target_compile_options(${target} PRIVATE ${ORVANE_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# orvane_add_gtest(<name> SOURCES ... LIBS ... LABELS ... [GUI])
# One test executable; each test case runs as its own process (its own HOME).
# LABELS pick the suites the sanitizer run repeats: base, platform, engine,
# services; "view" for window tests; "data" for tests that need built resources.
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
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABELS}" ${ARG_PROPERTIES})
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
