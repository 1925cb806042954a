#!/usr/bin/env bash
# Runs the workbench for gestures in the front view, the top view, view type
# 6 and the farthest drag the command line allows, each writing --gltf (and
# the first --glb too) and an animated artist's character, and checks every
# file with the Khronos glTF validator, with the files the workbench tests
# wrote: no errors, no warnings.
# The validator is installed into build/node-tools by the test command before
# any test runs (tests/tools/install-gltf-validator.sh).
#
# Usage: validate-exports.sh SOURCE_DIR WINE_RUNNER WINE_PREFIX WORKBENCH_EXE OUTPUT_DIR
set -euo pipefail
source_dir=$1 runner=$2 prefix=$3 workbench=$4 out=$5
node_tools="$source_dir/build/node-tools"

if [ ! -f "$node_tools/node_modules/gltf-validator/package.json" ]; then
  echo "the glTF validator is not installed in $node_tools: bash tests/tools/install-gltf-validator.sh installs it"
  exit 1
fi
mkdir -p "$out"
rm -f "$out"/*.gltf "$out"/*.glb "$out"/*.bvh

run() {
  local name=$1
  shift
  if ! "$runner" "$prefix" "$workbench" --gltf "$out/$name.gltf" --bvh "$out/$name.bvh" "$@" >"$out/$name.txt" 2>&1; then
    echo "workbench failed for $name:"
    cat "$out/$name.txt"
    exit 1
  fi
}
run front --glb "$out/front.glb"
run top --no-snap --view-type 1 --down 432,368 --drag 496,240
run tools-own-turn --no-snap --view-type 6 --down 300,500 --drag 520,120
run farthest --down 2147483647,2147483647 --drag -2147483648,-2147483648
# An artist's character fitted, bound and given the test motion: its
# animation in both formats.
run animated --open "$(realpath "$source_dir/../shared/characters")/male_base_mesh.glb" --fit --bind --test-motion \
  --glb "$out/animated.glb"

# Files the workbench tests wrote beside the workbench, which ctest runs
# before this (the fixture workbench_test_files): a rich document of another
# program opened, given a skeleton and saved as glTF and GLB (round-trip/;
# the GLB keeps the document's data: URIs as they were, which the validator
# warns of); the tests' character with a hat fitted, bound and saved, a mesh
# two nodes show with a skin each, one of them unbound, and the artists'
# characters bound (bound/); a quantized character fitted and bound
# (quantized/); a GLB saved as glTF beside someone else's .bin and copied
# elsewhere (keep/, keep-elsewhere/); an artist's character fitted, bound
# and given a walk, saved as an animated GLB (motion/).
bin=$(dirname "$workbench")
for written in round-trip/source/rich.gltf round-trip/saved.gltf round-trip/again.gltf round-trip/saved.glb \
    bound/bound.gltf bound/bound.glb bound/unbound-shared.gltf bound/shared-cesium_man.glb \
    quantized/quantized.gltf quantized/quantized-bound.gltf keep/keep.gltf keep-elsewhere/copy.gltf motion/animated.glb; do
  if [ ! -f "$bin/$written" ]; then
    echo "the workbench tests did not write $bin/$written (they run before this test)"
    exit 1
  fi
done

# The unbound file keeps the other node's binding as its file had it: that
# node's own transform, which its skin ignores, draws the validator's warning.
node "$source_dir/tests/tools/validate-gltf.js" "$node_tools/node_modules" \
  --allow NODE_SKINNED_MESH_LOCAL_TRANSFORMS "$bin/bound/unbound-shared.gltf"

node "$source_dir/tests/tools/validate-gltf.js" "$node_tools/node_modules" \
  "$bin/motion/animated.glb" "$out/animated.gltf" "$out/animated.glb" \
  "$bin/quantized/quantized.gltf" "$bin/keep/keep.gltf" \
  "$bin/keep-elsewhere/copy.gltf" \
  "$bin/bound/bound.gltf" "$bin/bound/bound.glb" "$bin"/bound/shared-*.glb \
  "$out/front.gltf" "$out/front.glb" "$out/top.gltf" "$out/tools-own-turn.gltf" "$out/farthest.gltf" \
  "$bin/round-trip/source/rich.gltf" "$bin/round-trip/saved.gltf" "$bin/round-trip/again.gltf" \
  --allow DATA_URI_GLB "$bin/round-trip/saved.glb"

# The quantized character's node scales and moves its positions back; bound,
# the node keeps that transform (so that an unbound copy stays in place) and
# its skin's inverse bind matrices carry it, as a skinned mesh's readers
# ignore the node's: the validator warns of the transform it ignores.
node "$source_dir/tests/tools/validate-gltf.js" "$node_tools/node_modules" \
  --allow NODE_SKINNED_MESH_LOCAL_TRANSFORMS "$bin/quantized/quantized-bound.gltf"
