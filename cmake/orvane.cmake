# Project-wide build helpers.

set(ORVANE_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)

# orvane_target_defaults(<target>): warnings and include root shared by every target.
function(orvane_target_defaults target)
  target_compile_options(${target} PRIVATE ${ORVANE_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# orvane_moc_only_if_needed(<target> <source>...): no moc step (and no empty
# moc file to compile) for a program whose sources and the headers beside them
# declare no Qt meta-objects, as most test and benchmark programs.
function(orvane_moc_only_if_needed target)
  set(files)
  foreach(source IN LISTS ARGN)
    get_filename_component(source ${source} ABSOLUTE)
    get_filename_component(folder ${source} DIRECTORY)
    file(GLOB headers ${folder}/*.h)
    list(APPEND files ${source} ${headers})
  endforeach()
  list(REMOVE_DUPLICATES files)
  foreach(file IN LISTS files)
    file(STRINGS ${file} declarations REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA")
    if(declarations)
      return()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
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

# orvane_unity_build(<target> [<batch size>]): compiles the target's sources a few at a time
# as one file each. The libraries and test programs gain most: their files
# parse the same Qt, JSON and GoogleTest headers and instantiate the same
# templates, which a batch does once. Sources in a batch share one translation
# unit, so names in their unnamed namespaces must differ. GCC takes an included
# source for a header and warns of its unnamed-namespace members; those
# warnings are about headers only.
# The test programs take twice as many sources per batch: their files share
# far more (GoogleTest's and the fixtures' templates, compiled without
# optimisation, so parsing and instantiating is most of their cost); 16 took a
# cold build of every test program from 301 s to 236 s on two cores.
option(ORVANE_UNITY_BUILD "Compile the libraries and test programs in batches of sources" ON)
set(ORVANE_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per batch in a unity build")
set(ORVANE_TEST_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per batch in a unity build of a test program")
function(orvane_unity_build target)
  set(batch_size ${ARGN})
  if(NOT batch_size)
    set(batch_size ${ORVANE_UNITY_BATCH_SIZE})
  endif()
  if(ORVANE_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch_size})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# Every test case starts its own process, and under the sanitizers a
# position-independent test program holds about five million address fix-ups
# (the checks' source locations, 117 MB) that the loader applies before main:
# half a second of every start. The test programs are linked at a fixed address
# instead, where the linker resolves them: a start under the sanitizers takes
# 0.38 s instead of 0.54 s. Their code stays position-independent, as Qt asks.
# ThreadSanitizer keeps position-independent programs, the layout it expects.
include(CheckLinkerFlag)
if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize=thread")
  check_linker_flag(CXX "-no-pie" ORVANE_LINKER_TAKES_NO_PIE)
endif()

# orvane_add_gtest(<name> SOURCES ... LIBS ... LABELS <label> [GUI]
#                  [DEFINITIONS <name>=<value> ...] [DEPENDS <target> ...]
#                  [PROPERTIES <property> <value> ...])
# A suite of tests. Suites are not programs of their own: every suite of one
# label and kind (with or without a GUI application) joins one test program,
# named by orvane_gtest_program_name(), made once every folder has added its
# suites (orvane_add_gtest_programs). Each program parses GoogleTest, Qt and the
# JSON headers once per batch instead of once per suite, and links once. The
# suite's name stays a build target that builds its program.
# Each test case still runs as its own process (its own HOME), so the suites of
# a program share no state at run time. LABELS (one) pick the suites the
# sanitizer run repeats: base, platform, engine, services, input_method, and
# "view_lifetime" for window tests of object lifetimes; "view" for other window
# tests ("-L view" matches both); "data" for tests that need built resources.
# DEFINITIONS, DEPENDS and PROPERTIES apply to the whole program: a name given
# two different values by two suites of one program is an error.
# OWN_PROGRAM keeps a suite in a program of its own, for tests that must be the
# first in their process to touch some state even when the program is run by
# hand with all its tests (ctest runs every case in a process of its own).
function(orvane_add_gtest name)
  cmake_parse_arguments(ARG "GUI;OWN_PROGRAM" "" "SOURCES;LIBS;LABELS;PROPERTIES;DEFINITIONS;DEPENDS" ${ARGN})
  list(LENGTH ARG_LABELS label_count)
  if(NOT label_count EQUAL 1)
    message(FATAL_ERROR "orvane_add_gtest(${name}): one label per suite, not \"${ARG_LABELS}\"")
  endif()
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "orvane_add_gtest(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(ARG_OWN_PROGRAM)
    set(program ${name})
  else()
    orvane_gtest_program_name(program ${ARG_LABELS} ${ARG_GUI})
  endif()

  get_property(programs GLOBAL PROPERTY ORVANE_GTEST_PROGRAMS)
  if(NOT program IN_LIST programs)
    set_property(GLOBAL APPEND PROPERTY ORVANE_GTEST_PROGRAMS ${program})
    set_property(GLOBAL PROPERTY ORVANE_GTEST_${program}_LABEL ${ARG_LABELS})
    set_property(GLOBAL PROPERTY ORVANE_GTEST_${program}_GUI ${ARG_GUI})
    set_property(GLOBAL APPEND PROPERTY ORVANE_TEST_TARGETS ${program})
    set_property(GLOBAL APPEND PROPERTY ORVANE_TEST_TARGETS_${ARG_LABELS} ${program})
  endif()
  get_property(suites GLOBAL PROPERTY ORVANE_GTEST_${program}_SUITES)
  if(name IN_LIST suites)
    message(FATAL_ERROR "orvane_add_gtest(${name}): a suite of that name was added already")
  endif()
  set_property(GLOBAL APPEND PROPERTY ORVANE_GTEST_${program}_SUITES ${name})

  # Sources by absolute path: the program is made in another folder.
  set(sources)
  foreach(source IN LISTS ARG_SOURCES)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    list(APPEND sources ${source})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY ORVANE_GTEST_${program}_SOURCES ${sources})
  set_property(GLOBAL APPEND PROPERTY ORVANE_GTEST_${program}_LIBS ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY ORVANE_GTEST_${program}_DEPENDS ${ARG_DEPENDS})

  foreach(definition IN LISTS ARG_DEFINITIONS)
    string(FIND "${definition}" "=" equals)
    if(equals EQUAL -1)
      set(key ${definition})
    else()
      string(SUBSTRING "${definition}" 0 ${equals} key)
    endif()
    orvane_gtest_program_setting(${program} ${name} DEFINITION "compile definition" ${key} "${definition}")
  endforeach()

  # Window tests see only the project's fonts. Property values reach the
  # discovered tests split at every ";", so each carries a single value: one
  # label, one environment variable.
  set(properties ${ARG_PROPERTIES})
  if(ARG_GUI AND DEFINED ORVANE_VIEW_TEST_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT "${ORVANE_VIEW_TEST_ENVIRONMENT}")
  endif()
  list(LENGTH properties property_count)
  math(EXPR odd "${property_count} % 2")
  if(odd)
    message(FATAL_ERROR "orvane_add_gtest(${name}): PROPERTIES takes pairs of a property and its value")
  endif()
  while(properties)
    list(POP_FRONT properties key value)
    orvane_gtest_program_setting(${program} ${name} PROPERTY "test property" ${key} "${value}")
  endwhile()

  # The suite's own name builds its program, as it did when it was one.
  if(NOT name STREQUAL program)
    add_custom_target(${name})
    add_dependencies(${name} ${program})
  endif()
endfunction()

# orvane_gtest_program_name(<variable> <label> [GUI]): the test program of a
# label's suites, e.g. platform_tests and platform_gui_tests. Window suites
# ("view", "view_lifetime") are all GUI ones: their program is <label>_tests.
function(orvane_gtest_program_name variable label)
  set(gui ${ARGN})
  if(label MATCHES "^view")
    if(gui)
      set(${variable} ${label}_tests PARENT_SCOPE)
    else()
      set(${variable} ${label}_headless_tests PARENT_SCOPE)
    endif()
  elseif(gui)
    set(${variable} ${label}_gui_tests PARENT_SCOPE)
  else()
    set(${variable} ${label}_tests PARENT_SCOPE)
  endif()
endfunction()

# orvane_gtest_program_setting(<program> <suite> <kind> <description> <key> <value>):
# records a program-wide setting, which two suites may give only alike.
function(orvane_gtest_program_setting program suite kind description key value)
  set(slot ORVANE_GTEST_${program}_${kind}_${key})
  get_property(known GLOBAL PROPERTY ${slot} SET)
  if(known)
    get_property(earlier GLOBAL PROPERTY ${slot})
    get_property(earlier_suite GLOBAL PROPERTY ${slot}_SUITE)
    if(NOT earlier STREQUAL value)
      message(FATAL_ERROR "orvane_add_gtest(${suite}): ${description} ${key} is \"${value}\" here but "
        "\"${earlier}\" in suite ${earlier_suite}. Both suites build into the test program ${program}, "
        "which has one value for it: give both suites the same value.")
    endif()
    return()
  endif()
  set_property(GLOBAL PROPERTY ${slot} "${value}")
  set_property(GLOBAL PROPERTY ${slot}_SUITE ${suite})
  set_property(GLOBAL APPEND PROPERTY ORVANE_GTEST_${program}_${kind}_KEYS ${key})
endfunction()

# orvane_add_gtest_programs(): makes the test programs the suites joined. Call
# once, after every orvane_add_gtest (tests/CMakeLists.txt defers it to the end
# of the top-level folder, after the suites added there late).
function(orvane_add_gtest_programs)
  get_property(programs GLOBAL PROPERTY ORVANE_GTEST_PROGRAMS)
  foreach(program IN LISTS programs)
    get_property(label GLOBAL PROPERTY ORVANE_GTEST_${program}_LABEL)
    get_property(gui GLOBAL PROPERTY ORVANE_GTEST_${program}_GUI)
    get_property(sources GLOBAL PROPERTY ORVANE_GTEST_${program}_SOURCES)
    get_property(libs GLOBAL PROPERTY ORVANE_GTEST_${program}_LIBS)
    get_property(depends GLOBAL PROPERTY ORVANE_GTEST_${program}_DEPENDS)
    list(REMOVE_DUPLICATES sources)
    list(REMOVE_DUPLICATES libs)
    list(REMOVE_DUPLICATES depends)

    add_executable(${program} ${sources})
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
    orvane_target_defaults(${program})
    orvane_moc_only_if_needed(${program} ${sources})
    if(gui)
      target_link_libraries(${program} PRIVATE orvane_test_main_gui)
    else()
      target_link_libraries(${program} PRIVATE orvane_test_main)
    endif()
    target_link_libraries(${program} PRIVATE ${libs} GTest::gtest GTest::gmock)
    get_property(keys GLOBAL PROPERTY ORVANE_GTEST_${program}_DEFINITION_KEYS)
    foreach(key IN LISTS keys)
      get_property(definition GLOBAL PROPERTY ORVANE_GTEST_${program}_DEFINITION_${key})
      target_compile_definitions(${program} PRIVATE "${definition}")
    endforeach()
    if(depends)
      add_dependencies(${program} ${depends})
    endif()
    orvane_use_pch(${program} gtest)
    orvane_unoptimised_test_code(${program})
    orvane_unity_build(${program} ${ORVANE_TEST_UNITY_BATCH_SIZE})
    if(ORVANE_LINKER_TAKES_NO_PIE)
      target_link_options(${program} PRIVATE -no-pie)
    endif()

    set(properties LABELS ${label})
    get_property(keys GLOBAL PROPERTY ORVANE_GTEST_${program}_PROPERTY_KEYS)
    foreach(key IN LISTS keys)
      get_property(value GLOBAL PROPERTY ORVANE_GTEST_${program}_PROPERTY_${key})
      list(APPEND properties ${key} "${value}")
    endforeach()
    gtest_discover_tests(${program} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
  endforeach()
endfunction()

# orvane_unoptimised_test_code(<target>): test code is compiled without
# optimisation in every preset. Each case runs its code once, so -O2 bought
# nothing there and cost 35-40% of the test programs' compile time (most of a
# cold build); the code under test keeps its preset's flags.
function(orvane_unoptimised_test_code target)
  target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O0>)
endfunction()

# orvane_add_benchmark(<name> SOURCES ... LIBS ...)
function(orvane_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  orvane_target_defaults(${name})
  orvane_moc_only_if_needed(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()
