#!/usr/bin/env bash
# Checks that members of src/ carry no type prefix (m_pView, m_nCount, m_bShown): a name says
# what a thing is, not its type. The members the product's own documents name keep their
# names, listed in tools/kept-names.txt. Names each other prefixed member with its file and
# line, and exits 1 when there is one.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kept="$top/tools/kept-names.txt"

hits="$(grep -rnoE '\bm_(p|n|b|sz|psz|cb|dw|h|lp|str|i|ui)[A-Z][A-Za-z0-9]*' "$top/src" \
    --include='*.h' --include='*.cpp' | grep -vwFf <(grep -v '^#' "$kept") || true)"
if [ -n "$hits" ]; then
    echo "${hits//"$top/"/}"
    echo "check-names: name these members for what they are, without a type prefix" >&2
    exit 1
fi
echo "check-names: no member of src/ carries a type prefix but the names kept"
