#!/usr/bin/env bash
# Lists every #include "..." that runs from a lower layer to a higher one (or sideways between layers that
# do not build on each other) and fails when there is one. Headers are found by their file name, as the
# compiler finds them through each library's include folder.
#
# The layers, bottom up:
#   common → coords → dxf, gis → link → link/headless, manager/core (the core: no Qt Widgets)
#   gis → gis/gdal, the GDAL module that the export core opens when needed: nothing includes its headers
#   common → windowkit → link/windows, dxf/windows, gis/windows → coords/windows → manager → shell
# A window library builds on the core libraries below it; the programs cli and sim build on the core only,
# idiomat on common and the window kit only. tests, bench, fuzz and tools may include anything.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# What each folder may include besides itself.
declare -A allowed=(
    [common]=""
    [coords]="common"
    [dxf]="coords common"
    [gis]="coords common"
    [gis/gdal]="gis coords common"
    [link]="dxf coords common"
    [link/headless]="link dxf coords common"
    [manager/core]="link dxf coords common"
    [windowkit]="common"
    [gis/windows]="windowkit gis dxf coords common"
    [coords/windows]="gis/windows windowkit gis coords common"
    [dxf/windows]="windowkit dxf coords common"
    [link/windows]="windowkit link dxf coords common"
    [manager]="link/windows dxf/windows gis/windows coords/windows windowkit manager/core link gis dxf coords common"
    [shell]="manager link/windows dxf/windows gis/windows coords/windows windowkit link/headless manager/core link gis dxf coords common"
    [cli]="link/headless manager/core link gis dxf coords common"
    [sim]="link/headless manager/core link dxf coords common"
    [idiomat]="windowkit common"
)

sources=$(find . \( -name build -o -name 'build-*' -o -name '.*' -a ! -name . \) -prune -o \
    \( -name '*.h' -o -name '*.cpp' \) -print | sed 's|^\./||' | sort)

declare -A home
while IFS= read -r header; do
    home[${header##*/}]=${header%/*}
done < <(grep '\.h$' <<<"$sources")

arrows=0
up=0
# One pass over every file: FILE:#include "NAME".
while IFS=: read -r file line; do
    folder=${file%/*}
    [[ -v allowed[$folder] ]] || continue
    included=${line#*\"}
    included=${included%%\"*}
    target=${home[${included##*/}]:-}
    [[ -n $target && $target != "$folder" ]] || continue
    arrows=$((arrows + 1))
    if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
        echo "$file includes $included ($folder -> $target)"
        up=$((up + 1))
    fi
done < <(grep -H '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' $sources)

if ((up > 0)); then
    echo "$up of $arrows include arrows between layers run the wrong way"
    exit 1
fi
echo "$arrows include arrows between layers, none runs the wrong way"
