#!/usr/bin/env python3
"""Generates the C++ sources of the application library's built-in pinyin tables.

The build runs it (app/CMakeLists.txt) into the build folder; nothing it writes is committed.
Inputs:
  --given        given_rows.txt beside this script: the rows the product fixes itself
                 (both syllable lists, the candidate table's first keys and absent
                 syllables, every telling row, the 91 common rows, the keypad digits).
                 They are taken as they are and never overridden.
  --libime-dump  text dump of libime's pinyin dictionary (Debian libime-bin and
                 libime-data; made here with `LIBIME_PINYINDICT -d LIBIME_DICTIONARY OUT`
                 when not given): one "word reading log10-share" row per line,
                 syllables joined by "'", u-umlaut written v ("lv", "lve").
  --jieba        jieba's dict.txt (python3-jieba): "word count [tag]" per line.
  --scowl        SCOWL's folder (Debian scowl): english-words.NN and american-words.NN
                 for the size levels NN, 10 common to 95 rare, ISO-8859-1, a word a line.
Output, in --output-dir, each file replaced whole or not at all:
  pinyin_syllable_tables.cpp, pinyin_candidate_table.cpp, pinyin_prefix_phrase_table.cpp,
  pinyin_initials_phrase_table.cpp, common_pinyin_word_table.cpp,
  english_prefix_word_table.cpp, t9_keypad_digits.cpp: the tables and their hash indexes;
  pinyin_table_readings.tsv: "word TAB reading" for every word of the prefix and initials
  tables (syllables joined by "'", every reading that made it eligible), so tests can
  check those tables' rules without this script.

Chinese tables. A word's weight under a full spelling is (its jieba count + 1) times the
share of that reading among its readings; libime's "lve"/"nve" are spelled "lue"/"nue";
only simplified Han words whose every syllable is in the 415-syllable list count.
  - candidate: a key's weight is that of its best word; the given head keys first, then
    the single-syllable keys (the syllables less the given absent ones) and the heaviest
    multi-syllable spellings up to 12001 keys, heaviest first.
  - prefix: every proper prefix of 2 to 10 letters of a word's spelling; a key's weight is
    that of its best word; the 9000 heaviest, alphabetical.
  - initials: first letters of the syllables of words of 2 to 4 characters; the 10578
    heaviest, alphabetical.
English: SCOWL ranks a word by the lowest size level that holds it; within one level
shorter words come first, then alphabetical order. Only words of lower-case a-z count. A
key's rank is that of its best word; per key length the best-ranked keys are taken
(ENGLISH_KEYS_PER_LENGTH), alphabetical.
Everywhere: at most 8 texts a key, best first; ties break on the text (or key), then on
input order, so the same inputs always give the same bytes. Every invariant is checked
before anything is written; a failure names the table and the row.
"""

import argparse
import collections
import hashlib
import os
import re
import subprocess
import sys
import tempfile

MAX_TEXTS = 8
CANDIDATE_SIZE = 12001
CANDIDATE_MAX_LETTERS = 19
PREFIX_SIZE = 9000
PREFIX_LETTERS = (2, 10)
INITIALS_SIZE = 10578
INITIALS_LETTERS = (2, 4)
COMMON_SIZE = 91
COMMON_MAX_TEXTS = 4
ENGLISH_KEYS_PER_LENGTH = {1: 26, 2: 385, 3: 3057, 4: 7454, 5: 520, 6: 260, 7: 140, 8: 90, 9: 54, 10: 14}
SCOWL_LEVELS = (10, 20, 35, 40, 50, 55, 60, 70, 80, 95)
SCOWL_LISTS = ("english-words", "american-words")
SYLLABLE_COUNT = 415
VALID_SYLLABLE_COUNT = 418
RESPELL = {"lve": "lue", "nve": "nue"}
LETTERS = re.compile(r"[a-z]+")


class Invalid(Exception):
    pass


# ---------------------------------------------------------------- inputs

def read_given(path):
    sections = collections.OrderedDict()
    current = None
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            if line.startswith("[") and line.endswith("]"):
                current = sections.setdefault(line[1:-1], [])
                continue
            if current is None:
                raise Invalid("%s:%d: a row before any section" % (path, number))
            current.append(line.split())
    words = lambda name: [w for row in sections[name] for w in row]
    rows = lambda name: [(row[0], row[1:]) for row in sections[name]]
    return {
        "syllables": words("pinyin_syllables"),
        "valid_removed": words("valid_pinyin_syllables_removed"),
        "valid_added": words("valid_pinyin_syllables_added"),
        "head_keys": words("candidate_head_keys"),
        "absent": words("candidate_absent_syllables"),
        "candidate_rows": rows("candidate_rows"),
        "prefix_rows": rows("prefix_rows"),
        "initials_rows": rows("initials_rows"),
        "common_rows": rows("common_rows"),
        "english_rows": rows("english_rows"),
        "t9_groups": rows("t9_keypad_digits"),
    }


def is_han(text):
    return all(0x3400 <= ord(c) <= 0x9FFF or 0x20000 <= ord(c) <= 0x2FA1F or 0xF900 <= ord(c) <= 0xFAFF
               for c in text)


def read_jieba(path):
    counts = {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            fields = line.split()
            if len(fields) >= 2 and fields[1].isdigit():
                counts[fields[0]] = counts.get(fields[0], 0) + int(fields[1])
    return counts


def read_libime(path, counts, syllables):
    """[(word, syllables, weight, dump position)] for every usable reading."""
    readings = []
    with open(path, encoding="utf-8") as lines:
        for position, line in enumerate(lines):
            fields = line.split()
            if len(fields) != 3 or not is_han(fields[0]):
                continue
            word, reading, share = fields
            parts = [RESPELL.get(p, p) for p in reading.split("'")]
            if len(parts) != len(word) or any(p not in syllables for p in parts):
                continue
            readings.append((word, parts, (counts.get(word, 0) + 1) * (10.0 ** float(share)), position))
    return readings


def read_scowl(folder):
    """word -> rank, 0 the most common."""
    ranked = []
    seen = set()
    for level in SCOWL_LEVELS:
        words = set()
        for name in SCOWL_LISTS:
            path = os.path.join(folder, "%s.%d" % (name, level))
            if os.path.exists(path):
                with open(path, encoding="iso-8859-1") as lines:
                    words.update(w.strip() for w in lines if LETTERS.fullmatch(w.strip()))
        fresh = sorted(words - seen, key=lambda w: (len(w), w))
        ranked.extend(fresh)
        seen.update(fresh)
    return {word: rank for rank, word in enumerate(ranked)}


# ---------------------------------------------------------------- building

def best_texts(weights, limit=MAX_TEXTS):
    """weights: text -> (weight, position); heaviest first."""
    ordered = sorted(weights.items(), key=lambda item: (-item[1][0], item[1][1], item[0]))
    return [text for text, _ in ordered[:limit]]


def add_weight(table, key, text, weight, position):
    row = table.setdefault(key, {})
    if text not in row or row[text][0] < weight:
        row[text] = (weight, row.get(text, (0, position))[1])


def build_candidates(readings, given):
    table = {}
    for word, parts, weight, position in readings:
        spelling = "".join(parts)
        if 1 <= len(spelling) <= CANDIDATE_MAX_LETTERS:
            add_weight(table, spelling, word, weight, position)
    syllables = given["syllables"]
    fixed = dict(given["candidate_rows"])
    rows = {spelling: best_texts(words) for spelling, words in table.items()}
    rows.update(fixed)
    weight = {spelling: max(w for w, _ in words.values()) for spelling, words in table.items()}
    head = list(given["head_keys"])
    taken = set(head)
    absent = set(given["absent"])
    singles = sorted((s for s in syllables if s not in absent and s in rows and s not in taken),
                     key=lambda s: (-weight.get(s, 0), s))
    words = sorted((s for s in rows if s not in taken and s not in syllables and len(rows[s][0]) > 1),
                   key=lambda s: (-weight.get(s, 0), s))
    tail = singles + words[:CANDIDATE_SIZE - len(head) - len(singles)]
    # Most common first across both kinds; a given row with no weight of its own counts as the heaviest.
    tail.sort(key=lambda s: (-weight.get(s, float("inf") if s in fixed else 0), s))
    return [(key, rows[key]) for key in head + tail]


def heaviest_keys(table, size, forced):
    weight = {key: max(w for w, _ in words.values()) for key, words in table.items()}
    chosen = set(forced)
    for key in sorted(table, key=lambda k: (-weight[k], k)):
        if len(chosen) >= size:
            break
        chosen.add(key)
    return sorted(chosen)


def build_phrase_table(table, size, fixed_rows):
    fixed = dict(fixed_rows)
    keys = heaviest_keys(table, size, fixed)
    return [(key, fixed[key] if key in fixed else best_texts(table[key])) for key in keys]


def build_prefix(readings, given):
    table = {}
    for word, parts, weight, position in readings:
        spelling = "".join(parts)
        for length in range(PREFIX_LETTERS[0], min(PREFIX_LETTERS[1], len(spelling) - 1) + 1):
            add_weight(table, spelling[:length], word, weight, position)
    return build_phrase_table(table, PREFIX_SIZE, given["prefix_rows"])


def build_initials(readings, given):
    table = {}
    for word, parts, weight, position in readings:
        if INITIALS_LETTERS[0] <= len(parts) <= INITIALS_LETTERS[1]:
            add_weight(table, "".join(p[0] for p in parts), word, weight, position)
    return build_phrase_table(table, INITIALS_SIZE, given["initials_rows"])


def build_english(ranks, given):
    best = {}
    for word, rank in ranks.items():
        for length in range(1, min(max(ENGLISH_KEYS_PER_LENGTH), len(word)) + 1):
            best.setdefault(word[:length], []).append((rank, word))
    fixed = dict(given["english_rows"])
    keys = []
    for length, count in ENGLISH_KEYS_PER_LENGTH.items():
        forced = [k for k in fixed if len(k) == length]
        rest = sorted((k for k in best if len(k) == length and k not in fixed), key=lambda k: (min(best[k]), k))
        keys.extend(forced + rest[:count - len(forced)])
    rows = []
    for key in sorted(keys):
        rows.append((key, fixed[key] if key in fixed else [w for _, w in sorted(best[key])[:MAX_TEXTS]]))
    return rows


def build_valid_syllables(given):
    valid = (set(given["syllables"]) - set(given["valid_removed"])) | set(given["valid_added"])
    return sorted(valid)


def build_t9(given):
    digits = {}
    for letters, (digit,) in given["t9_groups"]:
        for letter in letters:
            digits[letter] = [digit]
    return sorted(digits.items())


def phrase_readings(rows, readings, matches):
    """word -> readings that make it eligible under some key of rows."""
    by_word = collections.defaultdict(list)
    for word, parts, _, _ in readings:
        by_word[word].append(parts)
    found = {}
    for key, texts in rows:
        for text in texts:
            for parts in by_word.get(text, []):
                if matches(key, text, parts):
                    found.setdefault(text, set()).add("'".join(parts))
    return found


def is_prefix_reading(key, text, parts):
    spelling = "".join(parts)
    return spelling.startswith(key) and len(spelling) > len(key)


def is_initials_reading(key, text, parts):
    return len(text) == len(key) and "".join(p[0] for p in parts) == key


# ---------------------------------------------------------------- invariants

def require(condition, table, key, message):
    if not condition:
        raise Invalid("%s, row %r: %s" % (table, key, message))


def check_map(name, rows, key_letters, max_texts=MAX_TEXTS, pinyin=True, alphabetical=True):
    seen = set()
    for key, texts in rows:
        require(LETTERS.fullmatch(key) is not None, name, key, "a key of letters other than a-z")
        require(key not in seen, name, key, "a key twice")
        seen.add(key)
        require(not (pinyin and key.startswith("v")), name, key, "a pinyin key beginning with v")
        require(key_letters[0] <= len(key) <= key_letters[1], name, key, "a key of %d letters" % len(key))
        require(1 <= len(texts) <= max_texts, name, key, "%d texts" % len(texts))
        require(all(texts), name, key, "an empty text")
        require(len(set(texts)) == len(texts), name, key, "a text twice")
    if alphabetical:
        keys = [k for k, _ in rows]
        for before, after in zip(keys, keys[1:]):
            require(before < after, name, after, "out of alphabetical order")


def check_given_rows(name, rows, fixed_rows):
    table = dict(rows)
    for key, texts in fixed_rows:
        require(table.get(key) == texts, name, key, "differs from the given row")


def check_tables(tables, given, readings):
    syllables = tables["syllables"]
    require(len(syllables) == SYLLABLE_COUNT, "pinyinSyllables", "", "%d syllables" % len(syllables))
    require(len(set(syllables)) == len(syllables), "pinyinSyllables", "", "a syllable twice")
    for before, after in zip(syllables, syllables[1:]):
        require((-len(before), before) < (-len(after), after), "pinyinSyllables", after, "out of order")
    valid = tables["valid"]
    require(len(valid) == VALID_SYLLABLE_COUNT, "validPinyinSyllables", "", "%d syllables" % len(valid))
    require(set(syllables) ^ set(valid) == set(given["valid_removed"]) | set(given["valid_added"]),
            "validPinyinSyllables", "", "differs from pinyinSyllables in other spellings than the given nine")

    candidates = tables["candidates"]
    check_map("pinyinCandidateTable", candidates, (1, CANDIDATE_MAX_LETTERS), alphabetical=False)
    require(len(candidates) == CANDIDATE_SIZE, "pinyinCandidateTable", "", "%d keys" % len(candidates))
    head = given["head_keys"]
    require([k for k, _ in candidates[:len(head)]] == head, "pinyinCandidateTable", "", "other first keys")
    keys = {k for k, _ in candidates}
    for absent in given["absent"]:
        require(absent not in keys, "pinyinCandidateTable", absent, "a syllable that must not be a key")
    for syllable in syllables:
        require(syllable in keys or syllable in given["absent"], "pinyinCandidateTable", syllable, "syllable missing")
    check_given_rows("pinyinCandidateTable", candidates, given["candidate_rows"])

    prefix = tables["prefix"]
    check_map("pinyinPrefixPhraseTable", prefix, PREFIX_LETTERS)
    require(len(prefix) == PREFIX_SIZE, "pinyinPrefixPhraseTable", "", "%d keys" % len(prefix))
    check_given_rows("pinyinPrefixPhraseTable", prefix, given["prefix_rows"])
    check_readings("pinyinPrefixPhraseTable", prefix, readings["prefix"], is_prefix_reading)

    initials = tables["initials"]
    check_map("pinyinInitialsPhraseTable", initials, INITIALS_LETTERS)
    require(len(initials) == INITIALS_SIZE, "pinyinInitialsPhraseTable", "", "%d keys" % len(initials))
    check_given_rows("pinyinInitialsPhraseTable", initials, given["initials_rows"])
    check_readings("pinyinInitialsPhraseTable", initials, readings["initials"], is_initials_reading)

    common = tables["common"]
    check_map("commonPinyinWordTable", common, (1, CANDIDATE_MAX_LETTERS), COMMON_MAX_TEXTS, alphabetical=False)
    require(len(common) == COMMON_SIZE, "commonPinyinWordTable", "", "%d keys" % len(common))

    english = tables["english"]
    check_map("englishPrefixWordTable", english, (1, max(ENGLISH_KEYS_PER_LENGTH)), pinyin=False)
    lengths = collections.Counter(len(k) for k, _ in english)
    for length, count in ENGLISH_KEYS_PER_LENGTH.items():
        require(lengths[length] == count, "englishPrefixWordTable", "", "%d keys of %d letters, not %d"
                % (lengths[length], length, count))
    for key, texts in english:
        for text in texts:
            require(LETTERS.fullmatch(text) is not None and text.startswith(key), "englishPrefixWordTable", key,
                    "a value %r that is not a lower-case word continuing the key" % text)
    check_given_rows("englishPrefixWordTable", english, given["english_rows"])

    t9 = tables["t9"]
    require([k for k, _ in t9] == list("abcdefghijklmnopqrstuvwxyz"), "t9KeypadDigits", "", "not the 26 letters")
    for key, texts in t9:
        require(len(texts) == 1 and re.fullmatch("[2-9]", texts[0]) is not None, "t9KeypadDigits", key,
                "not one keypad digit")


def check_readings(name, rows, found, matches):
    for key, texts in rows:
        for text in texts:
            require(text in found, name, key, "%s has no reading that fits the key" % text)


# ---------------------------------------------------------------- output

FNV_OFFSET = 0x811C9DC5
FNV_PRIME = 0x01000193


def fnv1a(key):
    value = FNV_OFFSET
    for byte in key.encode("utf-8"):
        value = ((value ^ byte) * FNV_PRIME) & 0xFFFFFFFF
    return value


def hash_slots(keys):
    """Open addressing with linear probing at no more than half load; 0 marks an empty slot, else row + 1."""
    size = 1
    while size < 2 * len(keys):
        size *= 2
    slots = [0] * size
    for row, key in enumerate(keys):
        slot = fnv1a(key) & (size - 1)
        while slots[slot]:
            slot = (slot + 1) & (size - 1)
        slots[slot] = row + 1
    return slots


def cpp_text(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"sv'


HEADER = ("// %s Generated by tools/pinyin_tables/generate_pinyin_tables.py\n"
          "// during the build; do not edit.\n"
          '#include "app/pinyin_tables.h"\n\n#include <array>\n#include <cstdint>\n#include <string_view>\n\n'
          "namespace orvane::app {\nnamespace {\n\nusing namespace std::string_view_literals;\n\n")
FOOTER = "}  // namespace orvane::app\n"


def emit_numbers(name, numbers):
    lines = ["constexpr std::array<std::uint16_t, %d> %s{{\n" % (len(numbers), name)]
    for i in range(0, len(numbers), 20):
        lines.append("    " + ", ".join(str(n) for n in numbers[i:i + 20]) + ",\n")
    lines.append("}};\n\n")
    return "".join(lines)


def emit_map(what, rows, table_function, lookup_function):
    parts = [HEADER % what, "constexpr std::string_view kTexts[] = {\n"]
    offsets = []
    offset = 0
    for key, texts in rows:
        offsets.append((key, offset, len(texts)))
        parts.append("    " + ", ".join(cpp_text(t) for t in texts) + ",\n")
        offset += len(texts)
    parts.append("};\n\n")
    parts.append("constexpr std::array<PinyinCandidateRow, %d> kRows{{\n" % len(rows))
    for key, start, count in offsets:
        parts.append("    {%s, {kTexts + %d, %d}},\n" % (cpp_text(key), start, count))
    parts.append("}};\n\n")
    parts.append(emit_numbers("kSlots", hash_slots([k for k, _ in rows])))
    parts.append("}  // namespace\n\n")
    parts.append("std::span<const PinyinCandidateRow> %s() { return kRows; }\n\n" % table_function)
    if lookup_function:
        parts.append("std::span<const std::string_view> %s(std::string_view key) {\n" % lookup_function)
        parts.append("    const auto row = findConstantKey(kSlots, key, [](std::size_t i) { return kRows[i].spelling; });\n")
        parts.append("    if (!row) return {};\n    return kRows[*row].texts;\n}\n\n")
    parts.append(FOOTER)
    return "".join(parts)


def emit_set(name, entries, list_function, member_function):
    parts = ["constexpr std::array<std::string_view, %d> %s{\n" % (len(entries), name)]
    for i in range(0, len(entries), 12):
        parts.append("    " + ", ".join(cpp_text(e) for e in entries[i:i + 12]) + ",\n")
    parts.append("};\n\n")
    parts.append(emit_numbers(name + "Slots", hash_slots(entries)))
    return "".join(parts), (
        "std::span<const std::string_view> %s() { return %s; }\n\n"
        "bool %s(std::string_view syllable) {\n"
        "    return findConstantKey(%sSlots, syllable, [](std::size_t i) { return %s[i]; }).has_value();\n}\n\n"
        % (list_function, name, member_function, name, name))


def emit_syllables(tables):
    body_a, functions_a = emit_set("kSyllables", tables["syllables"], "pinyinSyllables", "isPinyinSyllable")
    body_b, functions_b = emit_set("kValidSyllables", tables["valid"], "validPinyinSyllables",
                                   "isValidPinyinSyllable")
    return (HEADER % "The two pinyin syllable lists and their hash indexes." + body_a + body_b
            + "}  // namespace\n\n" + functions_a + functions_b + FOOTER)


def emit_t9(rows):
    text = emit_map("The telephone keypad's digit of each letter.", rows, "t9KeypadDigits", None)
    return text.replace(FOOTER, "std::string_view t9KeypadDigit(std::string_view letter) {\n"
                        "    const auto row = findConstantKey(kSlots, letter, [](std::size_t i) { return kRows[i].spelling; });\n"
                        "    return row ? kRows[*row].texts.front() : std::string_view{};\n}\n\n" + FOOTER)


def write_whole(path, text):
    """Writes beside `path`, then renames: a failed run never leaves half a table the build takes as made."""
    partial = path + ".partial"
    try:
        with open(partial, "w", encoding="utf-8", newline="\n") as out:
            out.write(text)
        os.replace(partial, path)
    except BaseException:
        if os.path.exists(partial):
            os.unlink(partial)
        raise


def describe(name, rows):
    sizes = collections.Counter(len(texts) for _, texts in rows)
    distribution = " ".join("%d:%d" % (n, sizes[n]) for n in sorted(sizes))
    print("%-26s %6d keys; keys by value count %s" % (name, len(rows), distribution))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--given", default=os.path.join(here, "given_rows.txt"))
    parser.add_argument("--libime-dump")
    parser.add_argument("--libime-dictionary", default="/usr/share/libime/sc.dict")
    parser.add_argument("--libime-pinyindict", default="libime_pinyindict")
    parser.add_argument("--jieba", default="/usr/lib/python3/dist-packages/jieba/dict.txt")
    parser.add_argument("--scowl", default="/usr/share/dict/scowl")
    parser.add_argument("--output-dir", required=True)
    arguments = parser.parse_args()

    given = read_given(arguments.given)
    counts = read_jieba(arguments.jieba)
    with tempfile.TemporaryDirectory() as scratch:
        dump = arguments.libime_dump
        if dump is None:
            dump = os.path.join(scratch, "sc.txt")
            subprocess.run([arguments.libime_pinyindict, "-d", arguments.libime_dictionary, dump], check=True)
        readings = read_libime(dump, counts, set(given["syllables"]))

    tables = {
        "syllables": list(given["syllables"]),
        "valid": build_valid_syllables(given),
        "candidates": build_candidates(readings, given),
        "prefix": build_prefix(readings, given),
        "initials": build_initials(readings, given),
        "common": given["common_rows"],
        "english": build_english(read_scowl(arguments.scowl), given),
        "t9": build_t9(given),
    }
    eligible = {
        "prefix": phrase_readings(tables["prefix"], readings, is_prefix_reading),
        "initials": phrase_readings(tables["initials"], readings, is_initials_reading),
    }
    try:
        check_tables(tables, given, eligible)
    except Invalid as invalid:
        sys.exit("generate_pinyin_tables: %s" % invalid)

    merged = {}
    for found in eligible.values():
        for word, spellings in found.items():
            merged.setdefault(word, set()).update(spellings)
    outputs = {
        "pinyin_syllable_tables.cpp": emit_syllables(tables),
        "pinyin_candidate_table.cpp": emit_map(
            "The pinyin candidate table: full spellings, most common first.", tables["candidates"],
            "pinyinCandidateTable", "pinyinCandidates"),
        "pinyin_prefix_phrase_table.cpp": emit_map(
            "Unfinished pinyin spellings and the words that continue them.", tables["prefix"],
            "pinyinPrefixPhraseTable", "pinyinPrefixPhrases"),
        "pinyin_initials_phrase_table.cpp": emit_map(
            "Initial letters of pinyin syllables and the words they abbreviate.", tables["initials"],
            "pinyinInitialsPhraseTable", "pinyinInitialsPhrases"),
        "common_pinyin_word_table.cpp": emit_map(
            "The commonest pinyin spellings, consulted before the large tables.", tables["common"],
            "commonPinyinWordTable", "commonPinyinWords"),
        "english_prefix_word_table.cpp": emit_map(
            "English prefixes and the words that continue them.", tables["english"],
            "englishPrefixWordTable", "englishPrefixWords"),
        "t9_keypad_digits.cpp": emit_t9(tables["t9"]),
        "pinyin_table_readings.tsv": "".join("%s\t%s\n" % (word, reading) for word in sorted(merged)
                                             for reading in sorted(merged[word])),
    }
    os.makedirs(arguments.output_dir, exist_ok=True)
    for name, text in outputs.items():
        write_whole(os.path.join(arguments.output_dir, name), text)

    print("pinyinSyllables %d, validPinyinSyllables %d" % (len(tables["syllables"]), len(tables["valid"])))
    for name, key in (("pinyinCandidateTable", "candidates"), ("pinyinPrefixPhraseTable", "prefix"),
                      ("pinyinInitialsPhraseTable", "initials"), ("commonPinyinWordTable", "common"),
                      ("englishPrefixWordTable", "english"), ("t9KeypadDigits", "t9")):
        describe(name, tables[key])
    lengths = collections.Counter(len(k) for k, _ in tables["english"])
    print("englishPrefixWordTable keys by length " + " ".join("%d:%d" % (n, lengths[n]) for n in sorted(lengths)))
    for name in sorted(outputs):
        print("sha256 %s  %s" % (hashlib.sha256(outputs[name].encode("utf-8")).hexdigest(), name))


if __name__ == "__main__":
    main()
