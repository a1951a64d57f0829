# Precompiled headers. Each set is compiled once per build folder by a small
# object library and reused by every target that asks for it. GCC takes a
# precompiled header only when the code-generation flags match: all are -fPIC
# (the test programs too, through Qt Core's usage requirements).
# Off by default: measured with GCC 12 here, loading the header (60-190 MB with
# debug information) in every compile cost as much as the parsing it saved, in
# the optimised and in the sanitizer build alike. Worth measuring again when
# the compiler or the headers' weight change.
#   std    the standard library's most used headers (Qt-free code: the engine
#          and the tools use Qt's keywords, such as emit, as plain names)
#   qt     the same and Qt's strings and QCoro's task, for the Qt libraries
#   gtest  GoogleTest, for the test programs
option(ORVANE_PRECOMPILED_HEADERS "Build with precompiled headers" OFF)

set(ORVANE_PCH_STD_HEADERS <algorithm> <cstdint> <functional> <map> <memory> <optional> <set>
  <string> <string_view> <vector>)
set(ORVANE_PCH_QT_HEADERS <QByteArray> <QObject> <QString> <QCoro/QCoroTask>)
set(ORVANE_PCH_GTEST_HEADERS <gtest/gtest.h> <gmock/gmock.h>)

function(orvane_add_pch_host name)
  set(source ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Compiles the shared precompiled header.\n")
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${source})
  target_compile_options(${name} PRIVATE ${ORVANE_WARNINGS})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()

if(ORVANE_PRECOMPILED_HEADERS)
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    # ccache caches compiles that use a precompiled header only with this
    # sloppiness, and in its preprocessor mode only with -fpch-preprocess.
    set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_C_COMPILER_LAUNCHER})
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>)
  endif()
  orvane_add_pch_host(orvane_pch_std)
  target_precompile_headers(orvane_pch_std PRIVATE ${ORVANE_PCH_STD_HEADERS})

  orvane_add_pch_host(orvane_pch_qt Qt6::Core QCoro6::Core)
  target_precompile_headers(orvane_pch_qt PRIVATE ${ORVANE_PCH_STD_HEADERS} ${ORVANE_PCH_QT_HEADERS})

  if(ORVANE_BUILD_TESTS)
    # Qt Core only for its flags: every test program links it, and its -fPIC
    # overrides the programs' -fPIE.
    orvane_add_pch_host(orvane_pch_gtest GTest::gtest GTest::gmock Qt6::Core)
    target_precompile_headers(orvane_pch_gtest PRIVATE ${ORVANE_PCH_GTEST_HEADERS})
  endif()
endif()

# orvane_use_pch(<target> std|qt|gtest): compiles <target> with that shared set.
function(orvane_use_pch target set)
  if(ORVANE_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} REUSE_FROM orvane_pch_${set})
  endif()
endfunction()
