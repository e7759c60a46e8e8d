#!/usr/bin/env bash
# The rooms of src/ only look down. Each rule is checked and reported on its own:
#   platform      src/platform/ includes nothing of the program's but platform/ (system and library
#                 headers are its own business)
#   game-form     app/game.h, the game form, is included only by session/ and by the form's own
#                 subsystem rooms (app, rules, playfield, bonus, skins, scores, config, controls)
#   drivers       host/, bot/ and replay/ never include app/game.h: they read a game through its view
#   direction     no room includes one above it: the form's rooms nothing of replay/, session/, bot/ or
#                 host/; replay/ nothing of session/, bot/ or host/; session/ nothing of bot/ or host/;
#                 bot/ nothing of host/; only host/ and the programs' mains include host/
#   command-line  command_line.h belongs to the program: only host/ and the mains include it
# Usage: check_rooms.sh <src folder> [rule ...]   (no rule: every rule); exit 1 when a rule fails.
set -uo pipefail
SRC=${1:?usage: check_rooms.sh <src folder> [rule ...]}
shift
RULES=("$@")
[ ${#RULES[@]} -eq 0 ] && RULES=(platform game-form drivers direction command-line)

FORM_ROOMS="app rules playfield bonus skins scores config controls"
INCLUDE='^[[:space:]]*#[[:space:]]*include[[:space:]]*"'

# The "quoted" includes of the files under the given rooms of src/, as path:line:target.
includes() {
  local room
  for room in "$@"; do
    [ -e "$SRC/$room" ] || continue
    grep -rnE "$INCLUDE" "$SRC/$room" --include='*.h' --include='*.cpp' |
      sed -E "s|^$SRC/||; s|:[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]*)\".*|:\1|"
  done
}

failed=0
report() {  # rule, what it asks, offending lines
  if [ -n "$3" ]; then
    echo "FAIL $1: $2"
    echo "$3" | sed 's/^/  /'
    failed=1
  else
    echo "ok   $1: $2"
  fi
}

rule_platform() {
  # A quoted name that is one of the program's files (relative to src/) and not under platform/.
  local bad="" line target
  while IFS= read -r line; do
    target=${line##*:}
    case $target in platform/*) continue ;; esac
    [ -e "$SRC/$target" ] && bad+="$line"$'\n'
  done < <(includes platform)
  report platform "src/platform/ includes only platform/" "${bad%$'\n'}"
}

rule_game_form() {
  local all allowed="session $FORM_ROOMS" bad="" line room
  all=$(grep -rlE "${INCLUDE}app/game\.h\"" "$SRC" --include='*.h' --include='*.cpp' | sed "s|^$SRC/||")
  for line in $all; do
    room=${line%%/*}
    [[ " $allowed " == *" $room "* ]] || bad+="$line"$'\n'
  done
  report game-form "only session/ and the form's own rooms include app/game.h" "${bad%$'\n'}"
}

rule_drivers() {
  local bad
  bad=$(includes host bot replay | grep -E ':app/game\.h$')
  report drivers "host/, bot/ and replay/ never include app/game.h" "$bad"
}

rule_direction() {
  local bad
  bad=$( {
    # shellcheck disable=SC2086
    includes $FORM_ROOMS | grep -E ':(replay|session|bot|host)/'
    includes replay | grep -E ':(session|bot|host)/'
    includes session | grep -E ':(bot|host)/'
    includes bot | grep -E ':host/'
    includes effects verify server platform | grep -E ':host/'
  } )
  report direction "no room includes one above it" "$bad"
}

rule_command_line() {
  local bad
  # shellcheck disable=SC2086
  bad=$(includes $FORM_ROOMS effects platform replay session bot server | grep -E ':command_line\.h$')
  report command-line "only host/ and the programs' mains include command_line.h" "$bad"
}

for r in "${RULES[@]}"; do
  case $r in
    platform) rule_platform ;;
    game-form) rule_game_form ;;
    drivers) rule_drivers ;;
    direction) rule_direction ;;
    command-line) rule_command_line ;;
    *) echo "check_rooms.sh: no rule \"$r\"" >&2; exit 2 ;;
  esac
done
exit $failed
