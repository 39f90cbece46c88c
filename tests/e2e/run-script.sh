#!/usr/bin/env bash
# Runs one console script headless on a fresh, empty data directory.
set -euo pipefail
game=$1
script=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$game" --headless --data-dir "$data" --seed 1 --exec "$script"
