#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
# A project named relative to the caller's folder is named whole before the
# change to the checkout below, so that the program finds it and keeps it by
# its whole name. The program takes all its words as one name: only the first
# word can start a relative path (an option of the window system starts with "-").
if [ $# -gt 0 ] && [ -n "$1" ] && [ "${1#/}" = "$1" ] && [ "${1#-}" = "$1" ]; then
    first="$PWD/$1"
    shift
    set -- "$first" "$@"
fi
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target ordivex-varne
exec build/ordivex-varne "$@"
