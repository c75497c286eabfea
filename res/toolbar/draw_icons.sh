#!/bin/sh
# draw_icons.sh: draws the tool bar's 32x32 PNG buttons with ImageMagick (simple
# shapes of our own).  Run from this folder after changing a drawing; the PNGs are
# committed so that building needs no ImageMagick.
set -eu
S="-size 32x32 xc:none -strokewidth 2"
draw() { name=$1; shift; convert $S "$@" -depth 8 -define png:exclude-chunks=date,time "PNG32:$name.png"; }

# Import wizard: an arrow into a tray.
draw import_wizard -fill '#2f6fbf' -stroke '#1b4a85' -draw "rectangle 4,20 28,28" \
  -fill '#3fa34d' -stroke '#24702f' -draw "polygon 16,18 8,9 13,9 13,2 19,2 19,9 24,9"
# Export wizard: an arrow out of a tray.
draw export_wizard -fill '#2f6fbf' -stroke '#1b4a85' -draw "rectangle 4,20 28,28" \
  -fill '#d9822b' -stroke '#9c5a17' -draw "polygon 16,2 8,11 13,11 13,18 19,18 19,11 24,11"
# Read device log: a logger with a downward arrow.
draw read_log -fill '#555555' -stroke '#222222' -draw "roundrectangle 6,3 20,29 3,3" \
  -fill '#9fd3ff' -stroke none -draw "rectangle 9,7 17,15" \
  -fill '#3fa34d' -stroke '#24702f' -draw "polygon 26,28 21,21 24,21 24,12 28,12 28,21 31,21"
# Config GPS: a logger with a gear-like dot ring.
draw config_gps -fill '#555555' -stroke '#222222' -draw "roundrectangle 4,3 18,29 3,3" \
  -fill '#f0c419' -stroke '#a07f0c' -draw "circle 24,20 29,20" -fill '#ffffff' -draw "circle 24,20 26,20"
# Download AGPS: a satellite over a globe.
draw agps -fill '#2f6fbf' -stroke '#1b4a85' -draw "circle 16,22 16,30" \
  -fill '#cccccc' -stroke '#555555' -draw "rectangle 12,2 20,8" -draw "line 4,5 12,5" -draw "line 20,5 28,5"
# Add photos from a folder: a folder with a plus.
draw add_folder -fill '#f0c419' -stroke '#a07f0c' -draw "polygon 2,8 12,8 14,11 30,11 30,28 2,28" \
  -stroke '#24702f' -strokewidth 3 -draw "line 16,14 16,26" -draw "line 10,20 22,20"
# Add photo files: a picture with a plus.
draw add_files -fill '#ffffff' -stroke '#555555' -draw "rectangle 3,5 25,25" \
  -fill '#3fa34d' -stroke none -draw "polygon 5,23 12,13 18,23" -fill '#f0c419' -draw "circle 20,10 22,10" \
  -stroke '#24702f' -strokewidth 3 -draw "line 26,18 26,30" -draw "line 20,24 31,24"
# Shift photo time: a clock.
draw shift_time -fill '#ffffff' -stroke '#1b4a85' -draw "circle 16,16 16,3" \
  -draw "line 16,16 16,7" -draw "line 16,16 23,19"
# Write GPS info into photos: a picture with a pin.
draw geotag -fill '#ffffff' -stroke '#555555' -draw "rectangle 3,8 25,28" \
  -fill '#d0312d' -stroke '#8c1d1a' -draw "circle 22,9 22,3" -draw "polygon 18,11 26,11 22,20"
# Upload to Flickr: two dots.
draw flickr -fill '#0063dc' -stroke none -draw "circle 10,16 10,9" -fill '#ff0084' -draw "circle 22,16 22,9"
# Upload to locr: a pin over an upward arrow.
draw locr -fill '#7ab51d' -stroke '#4e7512' -draw "circle 16,10 16,3" -draw "polygon 11,13 21,13 16,22" \
  -stroke '#1b4a85' -draw "line 16,31 16,24"

# ---- The map tool bar: drawn at 24x24, shipped at 16x16 so that the bar fits beside
# the main one in a 1280-pixel-wide window.
S="-size 24x24 xc:none -strokewidth 2"
draw() { name=$1; shift; convert $S "$@" -filter Triangle -resize 16x16 -depth 8 -define png:exclude-chunks=date,time "PNG32:$name.png"; }
# Insert map: a folded map sheet with a plus.
draw insert_map -fill '#e8e0b0' -stroke '#8a7a3a' -draw "polygon 2,5 8,3 14,5 20,3 20,19 14,21 8,19 2,21" \
  -stroke '#8a7a3a' -strokewidth 1 -draw "line 8,3 8,19" -draw "line 14,5 14,21" \
  -stroke '#24702f' -strokewidth 3 -draw "line 19,13 19,23" -draw "line 14,18 24,18"
# Add a placemark: a red pin with a plus.
draw add_poi -fill '#d0312d' -stroke '#8c1d1a' -draw "circle 10,8 10,3" -draw "polygon 6,10 14,10 10,20" \
  -stroke '#24702f' -strokewidth 3 -draw "line 19,12 19,22" -draw "line 14,17 24,17"
# Fit to window: four corner arrows in a frame.
draw fit_window -fill none -stroke '#1b4a85' -draw "rectangle 4,4 19,19" \
  -draw "line 1,1 7,7" -draw "line 22,1 16,7" -draw "line 1,22 7,16" -draw "line 22,22 16,16"
# Area zoom: a magnifier over a dashed box.
draw area_zoom -fill none -stroke '#555555' -strokewidth 1 -draw "stroke-dasharray 2 2 rectangle 1,1 14,14" \
  -stroke '#1b4a85' -strokewidth 2 -draw "circle 12,12 12,6" -strokewidth 3 -draw "line 16,16 22,22"
# Add a route: a zigzag line with dots.
draw add_route -fill none -stroke '#2f6fbf' -draw "polyline 2,20 8,8 15,16 22,4" \
  -fill '#2f6fbf' -draw "circle 2,20 3,20" -draw "circle 8,8 9,8" -draw "circle 15,16 16,16" -draw "circle 22,4 23,4"
# Add a calibration point: cross hairs with a plus.
draw add_calib -fill none -stroke '#d9822b' -draw "circle 10,10 10,4" -draw "line 10,1 10,19" -draw "line 1,10 19,10" \
  -stroke '#24702f' -strokewidth 3 -draw "line 19,13 19,23" -draw "line 14,18 24,18"
# Show calibration points: cross hairs.
draw show_calib -fill none -stroke '#d9822b' -draw "circle 12,12 12,5" -draw "line 12,1 12,23" -draw "line 1,12 23,12"
# Show external placemarks: a grey pin beside a blue one.
draw show_external -fill '#888888' -stroke '#444444' -draw "circle 8,8 8,3" -draw "polygon 4,10 12,10 8,20" \
  -fill '#2f6fbf' -stroke '#1b4a85' -draw "circle 17,10 17,5" -draw "polygon 13,12 21,12 17,22"
# Show information tip: a speech balloon with an i.
draw info_tip -fill '#fff8d0' -stroke '#8a7a3a' -draw "roundrectangle 2,2 22,16 3,3" -draw "polygon 6,16 12,16 5,22" \
  -fill '#1b4a85' -stroke none -draw "circle 12,6 13,6" -draw "rectangle 11,9 13,14"
# Icon manager: a grid of four small icons.
draw icon_manager -fill '#d0312d' -stroke none -draw "rectangle 2,2 10,10" -fill '#3fa34d' -draw "rectangle 13,2 21,10" \
  -fill '#2f6fbf' -draw "rectangle 2,13 10,21" -fill '#f0c419' -draw "rectangle 13,13 21,21"
# Import icons: two small icons and an arrow into them.
draw import_icons -fill '#d0312d' -stroke none -draw "rectangle 2,13 10,21" -fill '#2f6fbf' -draw "rectangle 13,13 21,21" \
  -fill '#3fa34d' -stroke '#24702f' -draw "polygon 12,11 6,5 10,5 10,1 14,1 14,5 18,5"
