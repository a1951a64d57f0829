# The accuracy protocol's sources, compiled into the harness and into its tests
# (the tests are configured whether or not benchmarks are).
set(ORVANE_ACCURACY_PROTOCOL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/accuracy_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/accuracy_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/accuracy_tally.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eval_set.cpp
  ${CMAKE_CURRENT_LIST_DIR}/md5_digest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sentence_segments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/typing_variants.cpp)
set(ORVANE_ACCURACY_PROTOCOL_LIBS orvane_pinyin_decode_command OpenSSL::Crypto ICU::uc)
