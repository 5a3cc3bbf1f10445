#!/usr/bin/env bash
# Writes the seed files of the store fuzz programs into corpus/ (run once; the files are
# committed): the client's stores by make_store_seeds (build it first in build/), the pinyin
# dictionary by the build's own recipe over the first lines of ChineseWord.csv.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

ORVANEMGR_HOME="$scratch/home" "$root/build/bin/make_store_seeds" "$scratch/seeds"
for name in user_db account_db cache_db share_db pubacc_db backup_db; do
  mkdir -p "$here/corpus/$name"
  cp "$scratch/seeds/$name"/*.db "$here/corpus/$name/"
done
# A damaged cache whose root is its own parent (the subtree walk once recursed without end).
cp "$here/corpus/cache_db/own-files.db" "$here/corpus/cache_db/parent-cycle.db"
sqlite3 "$here/corpus/cache_db/parent-cycle.db" \
  "UPDATE CatalogInfo SET ParentId = CatalogId WHERE CatalogId = '00019700101000000001'"

mkdir -p "$scratch/pinyin" "$here/corpus/pinyin_db"
head -n 40 "$root/inc/text/ChineseWord.csv" > "$scratch/pinyin/ChineseWord.csv"
cp "$root/inc/text/ChineseWord.sql" "$scratch/pinyin/"
(cd "$scratch/pinyin" && sqlite3 -bail -batch -cmd "PRAGMA page_size = 512" dictionary.dat ".read ChineseWord.sql")
cp "$scratch/pinyin/dictionary.dat" "$here/corpus/pinyin_db/ChineseWord.dat"
