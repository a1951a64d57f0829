# The counting corpus the resource builders learn from (lexicon weights, context models).
#
# The environment chooses at configure time; the choice is kept in the cache, so a later
# configure without the variable does not silently fall back to building without it.
# Without either, the shared corpus beside the repository serves. Sets
#   ORVANE_CORPUS_FOLDER   the absolute folder, or empty when there is none
#   ORVANE_CORPUS_FILES    its files, for the builders' dependencies
#   ORVANE_CORPUS_BALANCE  the source balance both builders are given
if(DEFINED ENV{ORVANE_CORPUS_DIR})
  set(ORVANE_CORPUS_DIR "$ENV{ORVANE_CORPUS_DIR}" CACHE PATH "Corpus the resources are counted from" FORCE)
elseif(NOT DEFINED CACHE{ORVANE_CORPUS_DIR} AND IS_DIRECTORY ${PROJECT_SOURCE_DIR}/../shared/data/corpus)
  get_filename_component(orvane_shared_corpus ${PROJECT_SOURCE_DIR}/../shared/data/corpus ABSOLUTE)
  set(ORVANE_CORPUS_DIR "${orvane_shared_corpus}" CACHE PATH "Corpus the resources are counted from")
endif()

set(ORVANE_CORPUS_FOLDER "")
set(ORVANE_CORPUS_FILES "")
if(ORVANE_CORPUS_DIR)
  get_filename_component(orvane_corpus "${ORVANE_CORPUS_DIR}" ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
  if(IS_DIRECTORY "${orvane_corpus}")
    set(ORVANE_CORPUS_FOLDER "${orvane_corpus}")
    file(GLOB ORVANE_CORPUS_FILES CONFIGURE_DEPENDS "${orvane_corpus}/*")
  endif()
endif()

# Typing is mostly conversation: the TV dialogue counts ten times and may reach 70% of the
# counts, the 1990s news half. The Weibo posts count three times: written but current, they
# bring news-like sentences up (read news: top-1 0.394 -> 0.405) without costing the spoken
# set; more news or more Weibo gains there and loses on the spoken set.
set(ORVANE_CORPUS_BALANCE --source-weight news_msra_ner=0.5 --source-weight subtitles_dgk=10
  --source-weight weibo_nlpcc2016=3 --max-source-share 0.7)
