# fresh_home.sh: sourced first by the zelvoran runs of this folder (with their own
# arguments): an X server of its own when there is no display, then a fresh
# ZELVORAN_HOME in $home (removed at the end), UTC and C.UTF-8, without the import
# wizard that start-up opens in a new home.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export ZELVORAN_HOME=$home TZ=UTC LANG=C.UTF-8
. "$(dirname "$0")/../../support/startup_wizard_off.sh"; zv_startup_wizard_off "$home"
. "$(dirname "$0")/../../support/wait_for.sh"
