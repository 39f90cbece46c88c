#!/usr/bin/env bash
# Runs one console script headless on a fresh, empty data directory, with the
# random generator seeded by SEED (default 1). A failure names the seed, so
# the run that failed can be replayed as it was.
set -uo pipefail
if [[ $# -lt 2 || $# -gt 3 ]]; then
  echo "usage: run-script.sh GAME SCRIPT [SEED]" >&2
  exit 2
fi
game=$1
script=$2
seed=${3:-1}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$game" --headless --data-dir "$data" --seed "$seed" --exec "$script"
status=$?
if [[ $status -ne 0 ]]; then
  echo "FAILED with seed $seed (exit $status): $game --headless --seed $seed --exec $script" >&2
fi
exit $status
