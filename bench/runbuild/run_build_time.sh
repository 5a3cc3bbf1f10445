#!/usr/bin/env bash
# Times what scripts/run builds in a fresh clone, without a compiler cache, on two cores:
# wall time and processor time (user+sys) of the configure and the build, the number of
# build steps, and the heaviest steps from ninja's log.
#
#   bench/runbuild/run_build_time.sh [REPO [BRANCH]]   (default: this checkout and its branch)
#   ORVANE_BENCH_CPUS=0,1 (the cores it pins to), ORVANE_BENCH_KEEP=1 (keep the clone)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
repo=${1:-$root}
branch=${2:-$(git -C "$root" rev-parse --abbrev-ref HEAD)}
cpus=${ORVANE_BENCH_CPUS:-0,1}

clone=$(mktemp -d /tmp/orvane-build-time.XXXXXX)
[[ -n "${ORVANE_BENCH_KEEP:-}" ]] || trap 'rm -rf "$clone"' EXIT
git clone -q --branch "$branch" "$repo" "$clone/src"
src="$clone/src"
build="$src/build-run"
eval "$(grep -E '^run_(options|targets)=' "$src/scripts/run")"

export CCACHE_DISABLE=1
timed() {  # prints "wall user+sys" of the command
  local t0 t1
  t0=$(date +%s.%N)
  /usr/bin/time -f '%U %S' -o "$clone/time" taskset -c "$cpus" "$@" >"$clone/log" 2>&1 || { tail -20 "$clone/log"; exit 1; }
  t1=$(date +%s.%N)
  read -r user sys <"$clone/time"
  awk -v a="$t0" -v b="$t1" -v u="$user" -v s="$sys" 'BEGIN { printf "%.1f s wall, %.1f s user+sys", b - a, u + s }'
}
echo "commit $(git -C "$src" rev-parse --short HEAD), cores $cpus, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "configure: $(timed cmake -S "$src" -B "$build" -G Ninja "${run_options[@]}")"
steps=$(ninja -C "$build" -t commands "${run_targets[@]}" | wc -l)
echo "build ($steps steps): $(timed cmake --build "$build" --target "${run_targets[@]}" -- -j2)"
echo "heaviest steps (s, output):"
awk 'NR > 1 { printf "%8.1f %s\n", ($2 - $1) / 1000, $4 }' "$build/.ninja_log" | sort -rn | head -25
echo "sum of step durations by kind (s):"
awk 'NR > 1 { d = ($2 - $1) / 1000; k = ($4 ~ /\.o$/) ? "compile" : ($4 ~ /\.(so|a)$/ || $4 !~ /\./) ? "link" : "other"; s[k] += d }
     END { for (k in s) printf "%8.1f %s\n", s[k], k }' "$build/.ninja_log"
echo "load now $(cut -d' ' -f1-3 /proc/loadavg)"
