#!/usr/bin/env bash
# Checks every C and C++ source against .clang-format. Tables that read better
# by hand are marked off in the sources with `// clang-format off` and
# `// clang-format on`.
# Usage: scripts/check-format.sh [--list]   (--list: print the files that deviate)
set -euo pipefail
cd "$(dirname "$0")/.."

command -v clang-format >/dev/null || { echo "clang-format is not installed (Debian package clang-format)" >&2; exit 1; }

deviating=()
while IFS= read -r file; do
  clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || deviating+=("$file")
done < <(git ls-files '*.c' '*.cpp' '*.h')

if [[ ${1:-} == --list ]]; then
  printf '%s\n' "${deviating[@]}"
  exit 0
fi

for file in "${deviating[@]}"; do
  echo "not formatted (clang-format -i $file): $file" >&2
done
[[ ${#deviating[@]} -eq 0 ]]
