#!/usr/bin/env bash
# scripts/run builds what it runs and nothing of the tests: its configure options and
# targets, in a fresh build folder, make the client with the module it loads, its skins and
# data, the emulator and every program the script starts or shows, and no test, fuzz or
# benchmark program. Only ninja's plan is read; nothing is built.
set -euo pipefail
root=$1
script="$root/scripts/run"
eval "$(grep -E '^run_(options|targets)=' "$script")"
[[ ${#run_targets[@]} -gt 0 ]] || { echo "no run_targets in $script"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$root" -B "$work" -G Ninja "${run_options[@]}" >/dev/null
plan=$(ninja -C "$work" -t commands "${run_targets[@]}")

failed=0
expect() {
  grep -qF -- "$work/$1" <<<"$plan" || grep -qE -- " -o $1( |$)" <<<"$plan" || { echo "not built: $1"; failed=1; }
}
for program in $(grep -oE '\$build/bin/[A-Za-z0-9_.-]+' "$script" | sed 's|\$build/||' | sort -u); do
  expect "$program"
done
for data in bin/libOrvaneMgrDoc.so bin/libOrvaneMgrShare.so bin/libOrvaneMgrRss.so bin/libOrvaneMgrBackup.so bin/libOrvaneMsgBox.so bin/UISkin/OrvaneMgr.dui bin/DocSkin/OrvaneMgr.dui bin/ShareSkin/ShareDUI.xml bin/RssSkin/RssDUI.xml \
            bin/sdkconfig.ini bin/Config.ini bin/icons.ini bin/Cert/base.pem bin/ChineseWord.dat; do
  expect "$data"
done
if grep -qE -- '(-o |/)bin/(test_|fuzz_|bench_)|/tests/' <<<"$plan"; then
  echo "builds test programs:"
  grep -oE -- '(-o |/)bin/(test_|fuzz_|bench_)[^ ]*|[^ ]*/tests/[^ ]*' <<<"$plan" | sort -u | head -5
  failed=1
fi
exit $failed
