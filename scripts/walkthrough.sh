#!/usr/bin/env bash
# Renders the screenshot tour of docs/walkthrough.md: one shoe-shop level and one workshop
# level played by the autoplay bot at 720 x 1280 from empty data directories, a picture at
# every step, into docs/img/walkthrough/{shop,workshop}/, and the same levels on a 16:9 and a
# 3:4 window at a smaller size, of which a few steps are kept in docs/img/walkthrough/other/.
# Software GL: some minutes (the frames between pictures run every step but drawing, one in
# eight drawn: the pictures are those of a run that draws every frame).
#   scripts/walkthrough.sh [path/to/atelier]     (default build/ci/atelier)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build/ci/atelier}"
out=docs/img/walkthrough
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
for mode in shop workshop; do
  scene=()
  [ "$mode" = workshop ] && scene=(--scene ShopScene)
  rm -rf "$out/$mode"
  "$bin" --autoplay --levels 1 --seed 1 "${scene[@]}" --width 720 --height 1280 \
    --steps-per-draw 8 --shots "$out/$mode" --data-dir "$data/$mode" --quiet
done
# Other screens: the steps where a wide or a squarer window changes the layout most.
rm -rf "$out/other"
mkdir -p "$out/other"
for screen in 16x9:640:360 3x4:480:640; do
  IFS=: read -r name w h <<<"$screen"
  for mode in shop workshop; do
    scene=()
    [ "$mode" = workshop ] && scene=(--scene ShopScene)
    "$bin" --autoplay --levels 1 --seed 1 "${scene[@]}" --width "$w" --height "$h" \
      --steps-per-draw 8 --shots "$data/shots-$name-$mode" --data-dir "$data/$name-$mode" --quiet
  done
  for shot in shop/02-measure shop/05-paint workshop/01-turn-cutting; do
    IFS=/ read -r mode step <<<"$shot"
    cp "$data/shots-$name-$mode/$step.png" "$out/other/$name-$mode-$step.png"
  done
done
ls "$out"/*/
