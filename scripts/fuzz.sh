#!/usr/bin/env bash
# Runs every fuzzer of the clang address+undefined tree, sharing a total time budget.
# Usage: scripts/fuzz.sh [TOTAL_SECONDS]   (default 60; the tree is built by scripts/test.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
TOTAL=${1:-60}
mapfile -t fuzzers < <(find build-asan/fuzz -maxdepth 1 -type f -executable 2>/dev/null | sort)
if [ ${#fuzzers[@]} -eq 0 ]; then
  echo "fuzz: no fuzzers built"
  exit 0
fi
EACH=$(( TOTAL / ${#fuzzers[@]} ))
[ "$EACH" -lt 5 ] && EACH=5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for f in "${fuzzers[@]}"; do
  name=$(basename "$f")
  mkdir -p "$work/$name"
  seeds=$(find fuzz -type d -path "*/corpus/$name" | head -n 1)
  echo "fuzz: $name for ${EACH}s${seeds:+ (seeds from $seeds)}"
  # New inputs go to the temporary corpus; the seeds in the repository are only read.
  "$f" -max_total_time="$EACH" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/$name-" "$work/$name" ${seeds:+"$seeds"} 2>&1 | tail -n 12 || {
      echo "fuzz: $name failed; the crashing input is kept in build-asan/"
      cp "$work/$name"-* build-asan/ 2>/dev/null || true
      exit 1
    }
done
echo "fuzz: all ${#fuzzers[@]} fuzzers ran clean"
