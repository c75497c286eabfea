# e2e_helpers.sh: what the photo end-to-end scripts share (sourced; they set $dir for
# the folder of the run and $pid for the zelvoran they started).
. "$(dirname "${BASH_SOURCE[0]}")/../../../support/wait_for.sh"
fail() { echo "FAIL: $*"; tail -20 "$dir/out.log" 2>/dev/null; exit 1; }
shot() { [ -n "${ZV_SCREENSHOTS:-}" ] && import -window root "$ZV_SCREENSHOTS/$1.png"; return 0; }
# A journal (UTF-16LE with its mark, CR CR LF line ends) of the lines given.
journal() { python3 -c 'import sys; sys.stdout.buffer.write(b"\xff\xfe" + "".join(l + "\r\r\n" for l in sys.argv[1:]).encode("utf-16-le"))' "$@"; }
# The first window of $pid whose name matches $1 (waits while it runs, up to the scaled deadline).
wait_window() { zv_wait_window 30 $pid "$1"; }
