# Precompiled headers. Each set is compiled once per build folder by a small
# object library and reused by every target that asks for it. GCC takes a
# precompiled header only when the code-generation flags match: all are -fPIC
# (the test programs too, through Qt Core's usage requirements).
#   std    the standard library and nlohmann-json (Qt-free code: the engine and
#          the tools use Qt's keywords, such as emit, as plain names)
#   qt     the same and Qt Core with QCoro, for the Qt libraries
#   gtest  the same as std and GoogleTest, for the test programs
option(ORVANE_PRECOMPILED_HEADERS "Build with precompiled headers" ON)

set(ORVANE_PCH_STD_HEADERS
  <algorithm> <array> <atomic> <chrono> <cstddef> <cstdint> <cstring> <filesystem> <fstream>
  <functional> <map> <memory> <mutex> <optional> <set> <span> <sstream> <stdexcept> <string>
  <string_view> <system_error> <unordered_map> <utility> <variant> <vector>
  <nlohmann/json.hpp>)
set(ORVANE_PCH_QT_HEADERS <QByteArray> <QList> <QObject> <QString> <QTimer> <QUrl> <QVariant>
  <QCoro/QCoroTask>)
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
  orvane_add_pch_host(orvane_pch_std nlohmann_json::nlohmann_json)
  target_precompile_headers(orvane_pch_std PRIVATE ${ORVANE_PCH_STD_HEADERS})

  orvane_add_pch_host(orvane_pch_qt nlohmann_json::nlohmann_json Qt6::Core QCoro6::Core)
  target_precompile_headers(orvane_pch_qt PRIVATE ${ORVANE_PCH_STD_HEADERS} ${ORVANE_PCH_QT_HEADERS})

  if(ORVANE_BUILD_TESTS)
    # Qt Core only for its flags: every test program links it, and its -fPIC
    # overrides the programs' -fPIE.
    orvane_add_pch_host(orvane_pch_gtest nlohmann_json::nlohmann_json GTest::gtest GTest::gmock Qt6::Core)
    target_precompile_headers(orvane_pch_gtest PRIVATE ${ORVANE_PCH_STD_HEADERS} ${ORVANE_PCH_GTEST_HEADERS})
  endif()
endif()

# orvane_use_pch(<target> std|qt|gtest): compiles <target> with that shared set.
function(orvane_use_pch target set)
  if(ORVANE_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} REUSE_FROM orvane_pch_${set})
  endif()
endfunction()
