#!/usr/bin/env python3
"""Generates the C++ source of the application library's built-in pinyin candidate table.

The build runs it (app/CMakeLists.txt) into the build folder; the source is never committed.
Inputs (Debian packages libime-bin, libime-data and python3-jieba):
  --libime-dump  text dump of libime's pinyin dictionary (made here with
                 `LIBIME_PINYINDICT -d LIBIME_DICTIONARY OUT` when not given):
                 one "word reading log10-share" row per line, syllables of the
                 reading joined by "'", u-umlaut written v ("lv", "lve").
  --jieba        jieba's dict.txt: "word count [tag]" per line.
Output: the C++ source on standard output, or --output, replaced whole or not at all.

The table maps a full spelling (syllables joined, letters a-z only, 1-19 letters)
to at most 8 simplified words or characters, most common first; keys come most
common first too. A word's weight under a spelling is (its jieba count + 1)
times the share of that reading among its readings; a key's weight is the
weight of its best word. The first 30 keys and a few rows are fixed by the
product's own data (HEAD_KEYS, FIXED_ROWS); the single-syllable keys are the
syllables of SYLLABLES less NOT_KEYS; the rest are the heaviest multi-syllable
spellings up to TABLE_SIZE keys. Ties break on the spelling, then on the
order of the dump, so the same inputs always give the same bytes.
"""

import argparse
import os
import subprocess
import sys
import tempfile

TABLE_SIZE = 12001
MAX_TEXTS = 8
MAX_KEY_LETTERS = 19

# The 415 syllables the in-app engine segments with.
SYLLABLES = """
chuang shuang zhuang chang cheng chong chuai chuan guang huang jiang jiong kuang liang niang qiang qiong shang
sheng shuai shuan xiang xiong zhang zheng zhong zhuai zhuan bang beng bian biao bing cang ceng chai chan chao
chen chou chua chui chun chuo cong cuan dang deng dian diao ding dong duan fang feng fiao gang geng gong guai
guan hang heng hong huai huan jian jiao jing juan kang keng kong kuai kuan lang leng lian liao ling long luan
mang meng mian miao ming nang neng nian niao ning nong nuan pang peng pian piao ping qian qiao qing quan rang
reng rong ruan sang seng shai shan shao shei shen shou shua shui shun shuo song suan tang teng tian tiao ting
tong tuan wang weng xian xiao xing xuan yang ying yong yuan zang zeng zhai zhan zhao zhei zhen zhou zhua zhui
zhun zhuo zong zuan ang bai ban bao bei ben bie bin cai can cao cen cha che chi chu cou cui cun cuo dai dan dao
dei den dia die diu dou dui dun duo eng fan fei fen fou gai gan gao gei gen gou gua gui gun guo hai han hao hei
hen hou hua hui hun huo jia jie jin jiu jue jun kai kan kao kei ken kou kua kui kun kuo lai lan lao lei lia lie
lin liu lou lue lun luo mai man mao mei men mie min miu mou nai nan nao nei nen nie nin niu nou nue nuo pai pan
pao pei pen pie pin pou qia qie qin qiu que qun ran rao ren rou rui run ruo sai san sao sen sha she shi shu sou
sui sun suo tai tan tao tei tie tou tui tun tuo wai wan wei wen xia xie xin xiu xue xun yan yao yin you yue yun
zai zan zao zei zen zha zhe zhi zhu zou zui zun zuo ai an ao ba bi bo bu ca ce ci cu da de di du ei en er fa fo
fu ga ge gu ha he hm hu ji ju ka ke ku la le li lo lu lv ma me mi mo mu na ne ng ni nu nv ou pa pi po pu qi qu
re ri ru sa se si su ta te ti tu wa wo wu xi xu ya ye yi yo yu za ze zi zu a e m n o
""".split()

NOT_KEYS = set("shuan chua fiao cen den eng kei miu nou pie pou tei hm m".split())

HEAD_KEYS = ("de le wo shi zai ni he you bu jiu ye dou yao ba hao yige ta shuo qu meiyou women keyi dao "
             "shenme mei shang dui hai na zhege").split()

FIXED_ROWS = {
    "de": "的 得 地 德 锝 底 徳 悳".split(),
    "shi": "是 时 事 使 市 式 试 石".split(),
    "a": "啊 阿 吖 呵 腌 嗄 锕".split(),
    "n": "嗯 唔".split(),
    "ng": "嗯 唔".split(),
    "lv": "率 绿 吕 铝 驴 旅 律 屡".split(),
    "lue": "略 掠 锊 畧 鋝".split(),
    "women": ["我们"],
    "zhongguo": ["中国"],
    "weishenme": ["为什么"],
}

# libime writes u-umlaut before e as "ve"; the table's syllables say "ue".
RESPELL = {"lve": "lue", "nve": "nue"}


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
    """spelling -> {word: (weight, first dump position)}"""
    table = {}
    with open(path, encoding="utf-8") as lines:
        for position, line in enumerate(lines):
            fields = line.split()
            if len(fields) != 3 or not is_han(fields[0]):
                continue
            word, reading, share = fields
            parts = [RESPELL.get(p, p) for p in reading.split("'")]
            if any(p not in syllables for p in parts):
                continue
            if len(parts) != len(word):
                continue
            spelling = "".join(parts)
            if not (1 <= len(spelling) <= MAX_KEY_LETTERS):
                continue
            weight = (counts.get(word, 0) + 1) * (10.0 ** float(share))
            row = table.setdefault(spelling, {})
            if word not in row or row[word][0] < weight:
                row[word] = (weight, row.get(word, (0, position))[1])
    return table


def ranked_texts(row):
    ordered = sorted(row.items(), key=lambda item: (-item[1][0], item[1][1], item[0]))
    return [word for word, _ in ordered[:MAX_TEXTS]]


def build(table):
    rows = {spelling: ranked_texts(words) for spelling, words in table.items()}
    rows.update(FIXED_ROWS)
    weight = {spelling: max(w for w, _ in words.values()) for spelling, words in table.items()}

    single = [s for s in SYLLABLES if s not in NOT_KEYS and s in rows]
    chosen = list(HEAD_KEYS)
    taken = set(chosen)
    singles_left = sorted((s for s in single if s not in taken), key=lambda s: (-weight.get(s, 0), s))
    words_left = sorted((s for s in rows if s not in taken and s not in SYLLABLES and len(rows[s][0]) > 1),
                        key=lambda s: (-weight.get(s, 0), s))
    room = TABLE_SIZE - len(chosen) - len(singles_left)
    keys = chosen + singles_left + words_left[:room]
    # Most common first across both kinds.
    head, tail = keys[:len(HEAD_KEYS)], keys[len(HEAD_KEYS):]
    tail.sort(key=lambda s: (-weight.get(s, float("inf") if s in FIXED_ROWS else 0), s))
    return [(key, rows[key]) for key in head + tail]


def cpp_text(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def emit(rows, out):
    out.write("// The built-in pinyin candidate table: full spellings and the characters or words\n")
    out.write("// they stand for, most common first. Generated by\n")
    out.write("// tools/pinyin_tables/generate_pinyin_candidate_table.py; do not edit by hand.\n")
    out.write('#include "app/pinyin_candidate_table.h"\n\n#include <algorithm>\n#include <array>\n\n')
    out.write("namespace orvane::app {\nnamespace {\n\n")
    out.write("constexpr std::string_view kTexts[] = {\n")
    offsets = []
    offset = 0
    for key, texts in rows:
        offsets.append((key, offset, len(texts)))
        out.write("    " + ", ".join(cpp_text(t) for t in texts) + ",\n")
        offset += len(texts)
    out.write("};\n\n")
    out.write("constexpr std::array<PinyinCandidateRow, %d> kRows{{\n" % len(rows))
    for key, start, count in offsets:
        out.write("    {%s, {kTexts + %d, %d}},\n" % (cpp_text(key), start, count))
    out.write("}};\n\n")
    alphabetical = sorted(range(len(rows)), key=lambda i: rows[i][0])
    out.write("// Row numbers in alphabetical order of their spelling, for lookups.\n")
    out.write("constexpr std::array<std::uint16_t, %d> kAlphabetical{{\n" % len(rows))
    for i in range(0, len(alphabetical), 16):
        out.write("    " + ", ".join(str(n) for n in alphabetical[i:i + 16]) + ",\n")
    out.write("}};\n\n}  // namespace\n\n")
    out.write("std::span<const PinyinCandidateRow> pinyinCandidateTable() { return kRows; }\n\n")
    out.write("std::span<const std::string_view> pinyinCandidates(std::string_view spelling) {\n")
    out.write("    const auto found = std::lower_bound(kAlphabetical.begin(), kAlphabetical.end(), spelling,\n")
    out.write("                                        [](std::uint16_t row, std::string_view key) { return kRows[row].spelling < key; });\n")
    out.write("    if (found == kAlphabetical.end() || kRows[*found].spelling != spelling) return {};\n")
    out.write("    return kRows[*found].texts;\n}\n\n}  // namespace orvane::app\n")


def write_whole(path, rows):
    """Writes beside `path`, then renames: a failed run never leaves half a table the build takes as made."""
    partial = path + ".partial"
    try:
        with open(partial, "w", encoding="utf-8", newline="\n") as out:
            emit(rows, out)
        os.replace(partial, path)
    except BaseException:
        if os.path.exists(partial):
            os.unlink(partial)
        raise


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--libime-dump")
    parser.add_argument("--libime-dictionary", default="/usr/share/libime/sc.dict")
    parser.add_argument("--libime-pinyindict", default="libime_pinyindict")
    parser.add_argument("--jieba", default="/usr/lib/python3/dist-packages/jieba/dict.txt")
    parser.add_argument("--output")
    arguments = parser.parse_args()
    counts = read_jieba(arguments.jieba)
    with tempfile.TemporaryDirectory() as scratch:
        dump = arguments.libime_dump
        if dump is None:
            dump = os.path.join(scratch, "sc.txt")
            subprocess.run([arguments.libime_pinyindict, "-d", arguments.libime_dictionary, dump], check=True)
        table = read_libime(dump, counts, set(SYLLABLES))
    rows = build(table)
    if len(rows) != TABLE_SIZE:
        sys.exit("expected %d rows, built %d" % (TABLE_SIZE, len(rows)))
    if arguments.output:
        write_whole(arguments.output, rows)
    else:
        emit(rows, sys.stdout)


if __name__ == "__main__":
    main()
