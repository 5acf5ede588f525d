# Sourced by the packaging tests: `fail` records a problem and goes on, so
# one run names every problem; `finish` ends the test with its verdict.
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}
finish() {
  ((failed == 0)) && echo "ok"
  exit "$failed"
}
