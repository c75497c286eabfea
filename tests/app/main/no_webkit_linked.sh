#!/usr/bin/env bash
# The program loads no WebKit as it starts: neither zelvoran nor any library it needs
# brings in WebKitGTK, JavaScriptCore or wx's web view library; the WebKit module it
# opens with its first web view does.  Sanitizer builds load WebKit at start on purpose
# (see cmake/ZvDeps.cmake): there only the module is checked.
set -u
exe=$1 module=$2 build=${3:-plain}
webkit='webkit2gtk|javascriptcore|wx_gtk3u_webview'
libs=$(ldd "$exe") || { echo "ldd failed on $exe"; exit 1; }
if [ "$build" = plain ] && grep -E "$webkit" <<<"$libs"; then echo "zelvoran loads WebKit at start"; exit 1; fi
[ -f "$module" ] || { echo "no WebKit module at $module"; exit 1; }
ldd "$module" | grep -qE 'webkit2gtk' || { echo "the module links no WebKit"; exit 1; }
echo "ok"
