#!/usr/bin/env bash
# The room check catches what it is for: in a copy of src/ with one upward include planted, the rule it
# breaks must fail and name the file (a rule that already fails for another file still must name it).
# Usage: check_rooms_test.sh <src folder>
set -uo pipefail
SRC=$1
CHECK=$(dirname "$0")/check_rooms.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# rule | file that gets the line | the planted include
cases=(
  'platform|platform/files.cpp|#include "rules/target_shape.h"'
  'game-form|effects/font_text.cpp|#include "app/game.h"'
  'drivers|bot/bot_player.cpp|#include "app/game.h"'
  'drivers|replay/replay.cpp|#include "app/game.h"'
  'direction|rules/score.cpp|#include "host/host.h"'
  'direction|replay/replay.cpp|#include "session/session.h"'
  'command-line|session/session.cpp|#include "command_line.h"'
)
status=0
for c in "${cases[@]}"; do
  IFS='|' read -r rule file line <<<"$c"
  rm -rf "$work/src" && cp -r "$SRC" "$work/src"
  printf '%s\n' "$line" >>"$work/src/$file"
  if out=$("$CHECK" "$work/src" "$rule"); then
    echo "FAIL: $line in $file passed rule $rule"
    status=1
  elif ! grep -q "$file" <<<"$out"; then
    echo "FAIL: rule $rule failed without naming $file"
    status=1
  else
    echo "ok: $line in $file fails rule $rule"
  fi
done
exit $status
