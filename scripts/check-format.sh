#!/usr/bin/env bash
# Fails when a C++ file of the project is not laid out as .clang-format says; prints
# the files and the command that formats them.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
unformatted=()
for f in "${files[@]}"; do
  clang-format-14 --dry-run -Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
done
if [ ${#unformatted[@]} -gt 0 ]; then
  printf 'Not formatted: %s\n' "${unformatted[@]}"
  echo "Format them with: clang-format-14 -i <file>..."
  exit 1
fi
echo "${#files[@]} files formatted."
