#!/bin/sh
# Level 22 in one short offscreen run under seed 3: its vaults lose bars to the first swap and
# the gold bars fly off the board to the target bar.
# Usage: vault_shots_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
. "$here/runs.sh"
fresh_work
island_run vault level_vault_shots.txt $start --setting toplevel=22
python3 "$here/check_vault_shots.py" vault.log before.png flying.png after.png
