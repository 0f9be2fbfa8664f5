#!/usr/bin/env bash
# Checks every C++ file of the tree against .clang-format; names the files that differ and
# says how to fix them. Exits 1 if any differ.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$top"

if ! command -v clang-format >/dev/null; then
    echo "check-format: clang-format is not installed; tools/install-deps.sh installs it" >&2
    exit 2
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
else
    mapfile -t files < <(find src tests bench -name '*.cpp' -o -name '*.h' | sort)
fi

unformatted=()
for file in "${files[@]}"; do
    [ -f "$file" ] || continue
    clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done

if [ ${#unformatted[@]} -gt 0 ]; then
    {
        echo "check-format: ${#unformatted[@]} file(s) not formatted as .clang-format asks:"
        printf '    %s\n' "${unformatted[@]}"
        echo "Fix them with:"
        echo "    clang-format -i ${unformatted[*]}"
    } >&2
    exit 1
fi
echo "check-format: all ${#files[@]} C++ files follow .clang-format"
