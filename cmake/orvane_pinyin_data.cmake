# The public pinyin data the build derives tables and resources from, installed from Debian
# packages by scripts/bootstrap (see NOTICE). Found here, before any folder: the application
# library's candidate table and the lexicon builder read the same files.
find_program(LIBIME_PINYINDICT_PROGRAM libime_pinyindict REQUIRED)
find_file(ORVANE_LIBIME_DICTIONARY sc.dict PATHS /usr/share/libime NO_DEFAULT_PATH REQUIRED)
find_file(ORVANE_JIEBA_DICTIONARY dict.txt PATHS /usr/lib/python3/dist-packages/jieba NO_DEFAULT_PATH REQUIRED)
# The table generator needs only Python 3's standard library.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# SCOWL's English word lists by size level (Debian scowl), for the English prefix table.
find_path(ORVANE_SCOWL_DIR english-words.10 PATHS /usr/share/dict/scowl NO_DEFAULT_PATH REQUIRED)
