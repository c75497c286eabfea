#!/usr/bin/env bash
# Draws the small button icons of this folder with ImageMagick (the PNGs are committed):
# 329 attach photos (a picture with a green plus), 330 detach photos (a picture with a
# red minus), 251 delete (a red cross).
set -euo pipefail
cd "$(dirname "$0")"
picture=(-fill '#f4f4f4' -stroke '#505050' -draw 'rectangle 0,2 12,12'
         -stroke none -fill '#7fb0e0' -draw 'rectangle 1,3 11,7'
         -fill '#5a9a40' -draw 'polygon 1,11 5,6 9,11' -fill '#f0d040' -draw 'circle 9,5 10,5')
convert -size 16x16 xc:none "${picture[@]}" \
  -stroke '#207020' -strokewidth 2 -draw 'line 12,9 12,15' -draw 'line 9,12 15,12' PNG32:329.png
convert -size 16x16 xc:none "${picture[@]}" \
  -stroke '#b02020' -strokewidth 2 -draw 'line 9,12 15,12' PNG32:330.png
convert -size 16x16 xc:none -stroke '#c02020' -strokewidth 3 \
  -draw 'line 3,3 12,12' -draw 'line 12,3 3,12' PNG32:251.png
