#!/usr/bin/env bash
# Fails when a C++ file of the project differs from what clang-format makes of it.
#   tools/check-format.sh          check
#   tools/check-format.sh --fix    reformat in place
set -euo pipefail
cd "$(dirname "$0")/.."

format="${CLANG_FORMAT:-clang-format}"
mapfile -t files < <(git ls-files '*.cpp' '*.h' ':!:cmake/vst2-compat/*')
if [ "${1:-}" = "--fix" ]; then
    "$format" -i "${files[@]}"
else
    "$format" --dry-run --Werror "${files[@]}"
    echo "Formatting matches .clang-format (${#files[@]} files)."
fi
