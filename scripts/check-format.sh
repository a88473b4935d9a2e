#!/usr/bin/env bash
# Checks the C and C++ sources against .clang-format. The files listed in
# scripts/format-pending.txt are not formatted yet and are skipped; every other
# file must be formatted, and a listed file that is formatted must leave the list,
# so the list only shrinks. Tables that read better by hand are marked off in the
# sources with `// clang-format off` and `// clang-format on`.
# Usage: scripts/check-format.sh [--list]   (--list: print the files that deviate)
set -euo pipefail
cd "$(dirname "$0")/.."

pending=scripts/format-pending.txt
deviating=()
while IFS= read -r file; do
  clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || deviating+=("$file")
done < <(git ls-files '*.c' '*.cpp' '*.h')

if [[ ${1:-} == --list ]]; then
  printf '%s\n' "${deviating[@]}"
  exit 0
fi

status=0
for file in "${deviating[@]}"; do
  if ! grep -qxF "$file" "$pending"; then
    echo "not formatted (clang-format -i $file): $file" >&2
    status=1
  fi
done
while IFS= read -r file; do
  [[ -z $file || $file == \#* ]] && continue
  if [[ -e $file ]] && ! printf '%s\n' "${deviating[@]}" | grep -qxF "$file"; then
    echo "formatted now, take it off $pending: $file" >&2
    status=1
  fi
done < "$pending"
exit $status
