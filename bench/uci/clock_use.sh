#!/usr/bin/env bash
# How much of its clock Tavlo spends in XBoard games (through PolyGlot) against Debian's
# stockfish at UCI_Elo 1500, which keeps time the usual way: prints each side's thinking time
# summed over the games, and Tavlo's as a share of its opponent's.
#
#   bash clock_use.sh TAVLO_ENGINE MINUTES:SECONDS INCREMENT [GAMES [PGN]]   e.g. 1:00 1 or 0:15 0.1
# The games are kept in PGN when a file is named.
# Tavlo plays at its Level 12, so its clock alone ends its searches.
set -uo pipefail
tavlo=$(realpath "$1")
control=$2
increment=$3
games=${4:-2}
keep=${5:+$(realpath "$5")}
export PATH=$PATH:/usr/games
extra_tools="xboard polyglot stockfish"
source "$(dirname "$0")/../../tests/support/xvfb_session.sh"

cd "$work"
xboard -noGUI -matchGames "$games" -pgnExtendedInfo true \
  -fcp stockfish -fUCI -firstOptions "Threads=1,UCI_LimitStrength=true,UCI_Elo=1500" \
  -scp "$tavlo uci" -sUCI -secondOptions "Level=12" \
  -tc "$control" -inc "$increment" -autoCallFlag true -saveGameFile games.pgn > xboard.log 2>&1 &
pid=$!
until grep -q "final score" xboard.log; do
  kill -0 "$pid" 2> /dev/null || break
  sleep 1
done
kill "$pid" 2> /dev/null; sleep 2; kill -9 "$pid" 2> /dev/null; pid=
[ -z "$keep" ] || cp games.pgn "$keep"
# Each move's comment holds its score and depth, then the seconds it took when any: {+0.25/7 1.2}.
# Paragraphs alternate: a game's tags, then its moves.
awk 'BEGIN { RS = "" }
     /^\[/ { match($0, /\[White "[^"]*"/); w = substr($0, RSTART + 8, RLENGTH - 9)
             match($0, /\[Black "[^"]*"/); b = substr($0, RSTART + 8, RLENGTH - 9); next }
     { text = $0; gsub(/\n/, " ", text); ply = 0
       while (match(text, /\{[^}]*\}/)) {
         n = split(substr(text, RSTART + 1, RLENGTH - 2), words, " ")
         spent[ply % 2 == 0 ? w : b] += n >= 2 ? words[2] : 0
         ++ply; text = substr(text, RSTART + RLENGTH) } }
     END { for (name in spent) if (name != "Tavlo") other = name
           printf "Tavlo %.1f s, %s %.1f s: Tavlo spent %.0f %% of its opponent'"'"'s time\n",
                  spent["Tavlo"], other, spent[other], 100 * spent["Tavlo"] / spent[other] }' games.pgn
grep "final score" xboard.log
