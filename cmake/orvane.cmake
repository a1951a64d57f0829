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

# orvane_unity_build(<target>): compiles the target's sources a few at a time
# as one file each. The libraries and test programs gain most: their files
# parse the same Qt, JSON and GoogleTest headers and instantiate the same
# templates, which a batch does once. Sources in a batch share one translation
# unit, so names in their unnamed namespaces must differ. GCC takes an included
# source for a header and warns of its unnamed-namespace members; those
# warnings are about headers only.
option(ORVANE_UNITY_BUILD "Compile the libraries and test programs in batches of sources" ON)
set(ORVANE_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per batch in a unity build")
function(orvane_unity_build target)
  if(ORVANE_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORVANE_UNITY_BATCH_SIZE})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# Every test case starts its own process, and under the sanitizers a test
# program holds about two million address fix-ups (the checks' source
# locations) that the loader reads before main. Packed, the table shrinks from
# about 50 MB to 1 MB and a start takes about a third less time.
# mold 1.10 packs them without the glibc version tag the loader requires, so the
# programs would not start: packing is asked of the default linker only.
include(CheckLinkerFlag)
if(NOT ORVANE_LINKER_IS_MOLD)
  check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" ORVANE_LINKER_PACKS_RELOCATIONS)
endif()

# orvane_add_gtest(<name> SOURCES ... LIBS ... LABELS ... [GUI])
# One test executable; each test case runs as its own process (its own HOME).
# LABELS (one) pick the suites the sanitizer run repeats: base, platform,
# engine, services, input_method, and "view_lifetime" for window tests of object
# lifetimes; "view" for other window tests ("-L view" matches both); "data" for
# tests that need built resources.
function(orvane_add_gtest name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS;LABELS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  orvane_target_defaults(${name})
  orvane_moc_only_if_needed(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE orvane_test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE orvane_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  orvane_use_pch(${name} gtest)
  orvane_unoptimised_test_code(${name})
  orvane_unity_build(${name})
  if(ORVANE_LINKER_PACKS_RELOCATIONS)
    target_link_options(${name} PRIVATE -Wl,-z,pack-relative-relocs)
  endif()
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
