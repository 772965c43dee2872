#!/usr/bin/env bash
# A short match in XBoard, which talks to both engines through PolyGlot: Debian's stockfish at
# its weakest against Tavlo at Level 12 under a clock of 6 seconds and 0.05 a move. Fails on a
# time forfeit by Tavlo, an illegal move, a refusal or an error in the logs, or a match that
# does not end.
#
#   bash xboard_match.sh TAVLO_ENGINE [GAMES]
tavlo=$1
games=${2:-2}
export PATH=$PATH:/usr/games
extra_tools="xboard polyglot stockfish"
source "$(dirname "$0")/../support/xvfb_session.sh"

cd "$work"
xboard -noGUI -matchGames "$games" \
  -fcp stockfish -fUCI -firstOptions "Skill Level=0,Threads=1" \
  -scp "$tavlo uci" -sUCI -secondOptions "Level=12" \
  -tc 0:06 -inc 0.05 -autoCallFlag true \
  -saveGameFile games.pgn -debugMode true -nameOfDebugFile debug.log > xboard.log 2>&1 &
pid=$!
# XBoard stays up after its match: wait for its closing line, then end it.
for _ in $(seq 2400); do
  grep -q "final score" xboard.log && break
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.1
done
grep -q "final score" xboard.log || fail "the match did not end within 240 s"
# XBoard does not always end on SIGTERM: after a few seconds it is killed outright.
kill "$pid" 2> /dev/null
for _ in $(seq 50); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
kill -9 "$pid" 2> /dev/null; wait "$pid" 2> /dev/null; pid=

played=$(grep -c '^\[Result "[012/-]*"\]' games.pgn 2> /dev/null)
[ "${played:-0}" -eq "$games" ] || fail "$played of $games games were recorded"
# A game lost on time names the loser's colour ("White's flag fell", "Black wins on time").
while IFS='|' read -r white black comment; do
  case "$comment" in
    *"White's flag fell"* | *"Black wins on time"*) loser=$white ;;
    *"Black's flag fell"* | *"White wins on time"*) loser=$black ;;
    *) continue ;;
  esac
  [ "$loser" = Tavlo ] && fail "Tavlo lost on time: $comment"
done < <(awk '/^\[White /{w=$2} /^\[Black /{b=$2} /^\{.*\} *(1-0|0-1|1\/2-1\/2|\*)$/ {
              gsub(/"/, "", w); gsub(/"/, "", b); print w "|" b "|" $0 }' games.pgn)
problems=$(grep -ihE "illegal|forfeit|error|refused|unknown word|needs startpos" \
  xboard.log debug.log games.pgn | grep -v "aplay" | head -5)
[ -z "$problems" ] || fail "the logs show: $problems"

if [ $failures -ne 0 ]; then
  echo "--- xboard output"; tail -20 xboard.log
  echo "--- games"; cat games.pgn
  exit 1
fi
grep "final score" xboard.log
grep -hE '\} (1-0|0-1|1/2-1/2)$' games.pgn | sed 's/^/  /'
