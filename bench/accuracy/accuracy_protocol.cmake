# orvane_accuracy_protocol: the accuracy protocol, compiled once for the harness
# and its tests (the tests are configured whether or not benchmarks are, so
# whichever folder comes first declares it).
if(TARGET orvane_accuracy_protocol)
  return()
endif()
add_library(orvane_accuracy_protocol STATIC
  ${CMAKE_CURRENT_LIST_DIR}/accuracy_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/accuracy_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/accuracy_tally.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eval_set.cpp
  ${CMAKE_CURRENT_LIST_DIR}/md5_digest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sentence_segments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/typed_item_set.cpp
  ${CMAKE_CURRENT_LIST_DIR}/typing_variants.cpp)
orvane_target_defaults(orvane_accuracy_protocol)
orvane_use_pch(orvane_accuracy_protocol std)
set_target_properties(orvane_accuracy_protocol PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
target_link_libraries(orvane_accuracy_protocol PUBLIC orvane_pinyin_decode_command PRIVATE OpenSSL::Crypto ICU::uc)
