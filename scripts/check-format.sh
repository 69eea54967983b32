#!/usr/bin/env bash
# Checks that every C++ file of the project is formatted as .clang-format
# says; lists the files that are not. (clang-format -i FILE mends one.)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
folders=()
for folder in base htmlparser core app cli tests bench fuzz examples; do [ -d "$folder" ] && folders+=("$folder"); done
# bench/out holds the benchmarks' builds (git-ignored), whose generated files are not ours.
files=$(find "${folders[@]}" -path bench/out -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sort)
# One clang-format for all files; it names each place that differs.
if ! report=$(clang-format --dry-run --Werror $files 2>&1); then
  echo "not formatted as .clang-format says (clang-format -i mends them):"
  printf '%s\n' "$report" | grep -o '^[^:]*\.\(cpp\|h\):' | sort -u | sed 's/:$//; s/^/  /'
  exit 1
fi
