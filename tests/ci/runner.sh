#!/usr/bin/env bash
# CI's runner goes on after a stage fails, and says which failed: two stages
# of this test's own, the first failing halfway, run by .ci/run's own runner.
set -euo pipefail
marks=$(mktemp -d)
trap 'rm -rf "$marks"' EXIT
# shellcheck source=../../.ci/run
source "$(dirname "$0")/../../.ci/run"

stage fails "a stage that fails halfway"
stage_fails() {
  false
  touch "$marks/after-the-failure"
}
stage passes "a stage after it"
stage_passes() { touch "$marks/passed"; }

set +e
said=$(run_stages fails passes 2>&1)
status=$?
set -e
fail() {
  printf 'runner: %s; it said:\n%s\n' "$1" "$said" >&2
  exit 1
}
[ $status -eq 1 ] || fail "status $status, not 1"
[ -e "$marks/passed" ] || fail "the stage after the failed one did not run"
[ ! -e "$marks/after-the-failure" ] || fail "a failed command did not end its stage"
grep -qE '^fails +[0-9]+  failed$' <<<"$said" || fail "no row says that the first stage failed"
grep -qE '^passes +[0-9]+  passed$' <<<"$said" || fail "no row says that the second passed"
echo "runner: a failed stage is told and the next still runs"
