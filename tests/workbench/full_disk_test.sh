#!/usr/bin/env bash
# A full disk, for real: the workbench writes its picture onto a small volume
# that holds a previous picture and is otherwise full. The run must fail with
# the system's reason ("Disk full"), naming the file, and leave the previous
# files byte for byte, with no temporary file behind.
#
# Mounting the volume needs root; without it the test is skipped (exit 77,
# with the reason), and the in-process OutputFiles tests cover the same code
# path with writes that fail in other ways.
#
# Usage: full_disk_test.sh WINE_RUNNER WINE_PREFIX WORKBENCH_EXE SCRATCH_DIR
set -uo pipefail
runner=$1 prefix=$2 workbench=$3 scratch=$4
readonly kSkip=77 kVolumeSize=64k kLeftFree=12288

skip() { echo "SKIPPED: $*"; exit "$kSkip"; }
fail() { echo "FAILED: $*"; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "mounting a small volume needs root (running as uid $(id -u))"
volume="$scratch/volume"
mkdir -p "$volume" || fail "cannot create $volume"
mountpoint -q "$volume" && umount "$volume"
mount -t tmpfs -o "size=$kVolumeSize,mode=0777" tarsiven-full-disk "$volume" 2>"$scratch/mount.txt" \
  || skip "cannot mount a tmpfs here: $(head -c 200 "$scratch/mount.txt")"
trap 'umount "$volume"' EXIT

printf 'previous picture\n' > "$volume/picture.svg"
printf 'previous BVH\n' > "$volume/skeleton.bvh"
# Fill the volume, then free a little: too little for the picture.
dd if=/dev/zero of="$volume/filler" bs=4096 2>/dev/null
truncate -s "-$kLeftFree" "$volume/filler" || fail "cannot shrink the filler"
before=$(md5sum "$volume/picture.svg" "$volume/skeleton.bvh")

"$runner" "$prefix" "$workbench" --svg "$volume/picture.svg" --bvh "$volume/skeleton.bvh" \
  >"$scratch/out.txt" 2>"$scratch/err.txt"
rc=$?
cat "$scratch/err.txt"
[ "$rc" -eq 1 ] || fail "exit code $rc, expected 1"
[ "$(wc -l < "$scratch/err.txt")" -eq 1 ] || fail "expected one line on stderr"
grep -q "^workbench: cannot write the picture file '.*picture.svg': Disk full.* (0x80070070)$" "$scratch/err.txt" \
  || fail "the message does not name the file and say 'Disk full'"
[ "$(md5sum "$volume/picture.svg" "$volume/skeleton.bvh")" = "$before" ] || fail "a previous file was changed"
left=$(cd "$volume" && ls -A | grep -v -x -e picture.svg -e skeleton.bvh -e filler)
[ -z "$left" ] || fail "left behind: $left"
echo "PASSED: the full disk left both previous files and no temporary file"
