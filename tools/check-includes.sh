#!/usr/bin/env bash
# Checks that each library of src/ includes only headers of its own folder and of the folders
# of the libraries it names after LINKS, so the layers keep pointing down. Names each include
# that reaches elsewhere, with the file and line, and exits 1 when there is one.
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/../src" && pwd)"

# "folder library link link ..." for every skimtrail_add_library(...) of src/*/CMakeLists.txt.
declarations() {
    for list in "$src"/*/CMakeLists.txt; do
        local folder
        folder="$(basename "$(dirname "$list")")"
        tr '\n' ' ' < "$list" | grep -oE 'skimtrail_add_library\([^)]*\)' \
            | sed -E "s/skimtrail_add_library\(([^ ]+) .*LINKS([^)]*)\)/$folder \1 \2/;t;s/skimtrail_add_library\(([^ ]+) .*/$folder \1/"
    done
}
mapfile -t declared < <(declarations)

folder_of_library() {
    local entry
    for entry in "${declared[@]}"; do
        read -r folder library _ <<<"$entry"
        if [ "$library" = "$1" ]; then echo "$folder"; fi
    done
}

# The folders whose headers a folder may include: those of every library its libraries link.
allowed_folders() {
    local entry link
    for entry in "${declared[@]}"; do
        read -r folder _ links <<<"$entry"
        [ "$folder" = "$1" ] || continue
        for link in $links; do folder_of_library "$link"; done
    done | sort -u
}

bad=0
for folder in $(printf '%s\n' "${declared[@]}" | cut -d' ' -f1 | sort -u); do
    allowed="$(allowed_folders "$folder")"
    while IFS=: read -r file line include; do
        target="${include%%/*}"
        [ "$target" = "$folder" ] && continue
        [ -d "$src/$target" ] || continue
        if ! grep -qx "$target" <<<"$allowed"; then
            echo "${file#"$src"/}:$line: $folder includes \"$include\" but links no library of $target"
            bad=1
        fi
    done < <(grep -rnoE '^#include "[a-z_]+/[^"]+"' "$src/$folder" --include='*.h' --include='*.cpp' \
        | sed -E 's/^([^:]+):([0-9]+):#include "([^"]+)"/\1:\2:\3/')
done

if [ "$bad" -ne 0 ]; then
    echo "check-includes: link the library in the folder's CMakeLists.txt, or move the code" >&2
    exit 1
fi
echo "check-includes: every library of src/ includes only what it links"
