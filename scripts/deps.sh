#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the test suite need, when any is missing.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libexpat1-dev libxml2-dev zlib1g-dev libminizip-dev
  libjpeg-dev libturbojpeg0-dev libpng-dev libtiff-dev libopenjp2-7-dev
  libexiv2-dev libicu-dev libcurl4-openssl-dev libsecret-1-dev
  libwxgtk3.2-dev libwxgtk-webview3.2-dev libatk1.0-dev libfontconfig-dev libjs-leaflet
  libimage-exiftool-perl xdg-utils
  xvfb xauth x11-utils openbox gpsbabel sqlite3 zip unzip socat libxml2-utils python3 locales
  imagemagick gettext xdotool desktop-file-utils fonts-wqy-microhei fonts-thai-tlwg
  libgif-dev libstb-dev libjpeg-turbo-progs exiv2 gdal-bin libgmime-3.0-dev libssl-dev
  gir1.2-atspi-2.0 python3-gi at-spi2-core dbus
  chromium ffmpeg gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly
  gstreamer1.0-libav at-spi2-core gir1.2-atspi-2.0 python3-gi dbus
)
# The page checks run node; a machine that already has node (and its npm) keeps it.
command -v node >/dev/null || PKGS+=(nodejs)
command -v npm >/dev/null || PKGS+=(npm)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
