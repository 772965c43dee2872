# Sourced by the tests that drive a real window, with the caller's arguments in place: runs the
# caller again under a virtual X server, then gives it a scratch directory `work` (removed at
# exit, together with the process in `pid`) and a failure counter with `fail`.
# A caller that needs more tools than these names them in `extra_tools` before sourcing.
if [ -z "${DISPLAY_READY:-}" ]; then
  for tool in xvfb-run xdotool import convert ${extra_tools:-}; do
    command -v "$tool" > /dev/null || { echo "missing $tool (scripts/deps.sh installs it)"; exit 1; }
  done
  export DISPLAY_READY=1
  exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${pid:-}" ] && kill "$pid" 2> /dev/null' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Waits up to `seconds` for the process in `pid` to end, and checks that it ended with status 0.
expect_exit_zero() {  # seconds, what made it end
  for _ in $(seq $(($1 * 10))); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2> /dev/null; then
    fail "the program did not end $2"
  else
    wait "$pid"; local status=$?; pid=
    [ $status -eq 0 ] || fail "exit status $status $2"
  fi
}
