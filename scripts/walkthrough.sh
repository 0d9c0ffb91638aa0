#!/usr/bin/env bash
# Renders the screenshot tour of docs/walkthrough.md: one shoe-shop level and one workshop
# level played by the autoplay bot at 720 x 1280 from empty data directories, a picture at
# every step, into docs/img/walkthrough/{shop,workshop}/. Software GL: some minutes.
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
    --shots "$out/$mode" --data-dir "$data/$mode" --quiet
done
ls "$out"/*/
