#!/bin/sh
# SPDX-License-Identifier: MIT
# Times mirdal against two peers on one job, each inside its own process so
# that no interpreter's start-up is counted: read two ascending range lists
# from files, combine them (exclude and intersect), write the result as text.
# The lists are the suite's "short" workload of N items each (10^3 by
# default: about 16 KB of text in all).
#
#   npm's multi-integer-range 6.1.0 (peer_mir.js) and Perl's Set::IntSpan
#   (peer_intspan.pl, Debian's libset-intspan-perl); mirdal through
#   bench/mirdal_peer_job. Both peers write a pair as "7-8" where mirdal writes
#   "7,8"; check_peers.py compares the sets with its own result.
# Benchmark tooling only: neither peer is a dependency of the library, and
# nothing here runs in the tests.
#
# One-time setup (Debian, as root):
#   apt-get install -y nodejs npm libset-intspan-perl python3
#   (cd bench/peers && npm ci)
#
# usage: sh bench/peers/bench_peers.sh BUILD_DIR [N ...]
#   BUILD_DIR is a build with the benchmark suite (build/bench from
#   bench/run.sh). Every job's seconds go to BUILD_DIR/peers/peers.jsonl, and
#   bench/summary.py prints their medians and the ratios.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: bench_peers.sh BUILD_DIR [N ...]}" && pwd)
shift
[ $# -gt 0 ] || set -- 1000
out=$build/peers
mkdir -p "$out"
log=$out/peers.jsonl
: >"$log"
# The jobs read and write their files in memory where the system has it
# (/dev/shm): on a disk's file system, truncating and rewriting the output
# alone takes 0.1 to 4 ms, more than mirdal's whole job at 10^3 items.
work=$(mktemp -d -p "$([ -d /dev/shm ] && [ -w /dev/shm ] && echo /dev/shm || echo "$out")")
trap 'rm -rf "$work"' EXIT
echo "multi-integer-range $(node -p "require('$here/node_modules/multi-integer-range/package.json').version")," \
     "Set::IntSpan $(perl -MSet::IntSpan -e 'print $Set::IntSpan::VERSION')," \
     "node $(node --version), perl $(perl -e 'print $^V')"

for n in "$@"; do
  dir=$work/$n
  mkdir -p "$dir"
  "$build/bench/mirdal_workload" short "$n" "$dir"
  bytes=$(($(wc -c <"$dir/a.txt") + $(wc -c <"$dir/b.txt") - 1))
  # About 1.5 seconds of jobs for the slower peer at 10^3 items, and no fewer
  # than 20 jobs each: the median then lies past node's compilation.
  repeats=$((200000 / n))
  [ "$repeats" -ge 20 ] || repeats=20
  for op in exclude intersect; do
    # Everyone does the job once; all must name the same set.
    "$build/bench/mirdal_peer_job" "$op" "$dir/a.txt" "$dir/b.txt" "$dir/out_mirdal.txt" >/dev/null
    node "$here/peer_mir.js" "$op" "$dir/a.txt" "$dir/b.txt" "$dir/out_mir.txt" >/dev/null
    perl "$here/peer_intspan.pl" "$op" "$dir/a.txt" "$dir/b.txt" "$dir/out_intspan.txt" >/dev/null
    python3 "$here/check_peers.py" --op "$op" "$dir/a.txt" "$dir/b.txt" \
      "$dir/out_mirdal.txt" "$dir/out_mir.txt" "$dir/out_intspan.txt" >/dev/null
    # Three rounds, the programs taking turns, so that all share the
    # machine's moods.
    for _ in 1 2 3; do
      for program in "$build/bench/mirdal_peer_job" "node $here/peer_mir.js" "perl $here/peer_intspan.pl"; do
        # The job count: the peers are slower by far; the same count for
        # mirdal would only take longer, not measure better.
        count=$repeats
        case $program in *mirdal_peer_job) count=$((repeats * 10)) ;; esac
        $program "$op" "$dir/a.txt" "$dir/b.txt" "$dir/out_timed.txt" "$count" |
          sed "s/^{/{\"items\":$n,\"bytes\":$bytes,/" >>"$log"
      done
    done
  done
done
python3 "$here/../summary.py" --peers "$log"
