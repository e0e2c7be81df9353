#!/usr/bin/env bash
# The benches keep to build folders of their own, so that running one never
# changes what a CI stage finds in its folder; and bench/run starts from any
# folder, its own among them.
set -euo pipefail
cd "$(dirname "$0")/../.."
folders() { grep -ohE -- '-B "?build[A-Za-z0-9_+.-]*' "$@" | sed 's/^-B "\{0,1\}//' | sort -u; }
shared=$(comm -12 <(folders bench/run bench/long-input) <(folders .ci/run))
[ -z "$shared" ] || { echo "benches: they share with .ci/run the build folders: $shared" >&2; exit 1; }
# bench/run names its folder from parts: those it can make.
grep -q 'build=build-bench' bench/run

said=$(cd bench && RUNS=1 ./run)
echo "$said"
grep -q '^instructions per run: diagonala [0-9]*, cat [0-9]*' <<<"$said"
