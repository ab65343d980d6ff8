#!/bin/sh
# A castle switched on and fed to its first star, in two offscreen runs past the tutorial:
# a opens the island and saves it; the saved board gets chain 1's grey castle and built
# houses; b merges three of them into the castle's piece, takes the castle-completed
# dialog's reward, and feeds it two more.
# Usage: island_castle_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
. "$here/runs.sh"
fresh_work
board_runs make_castle_state.py island_castle.txt
python3 "$here/check_castle.py" data/state.json b.log grey.png active.png paid.png star.png
