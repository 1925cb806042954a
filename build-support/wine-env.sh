# wine-env.sh - sourced by wine-run and prepare-wine-prefix: the Wine set-up
# of one architecture and one project prefix, the named time limits, and the
# lock that serialises preparing the prefix and starting its session.
#
# Before sourcing, set:  arch=i686|x86_64   prefix=<prefix dir>   me=<script name>
#
# Wine's files are looked up (wine-files.sh). x86_64 runs native 64-bit Wine
# (Debian's /usr/lib/wine/wine64; /usr/bin/wine would start the 32-bit
# loader). i686 runs 32-bit Wine through qemu user-mode emulation, because
# these machines' kernels run no 32-bit code: see prepare-wine-prefix for the
# private loader that makes this work.
#
# Environment (all optional):
#   WINEDEBUG               default -all
#   WINEDLLOVERRIDES        appended to the built-in list of overrides below
#   WINE_RUN_QEMU           qemu binary (default: qemu-i386-static from PATH)
#   WINE_RUN_QEMU_RESERVE   guest address space for qemu -R (default 0x81000000)
#   WINE_RUN_IDLE_SECONDS   how long a session started by a plain run outlives
#                           its last program (default 60)
#   WINE_RUN_KEEP_TTY=1     hand a terminal to Wine as it is (see wine-run)
#   WINE_RUN_VERBOSE=1      say on stderr what is being prepared

# The named time limits, shared with wine-window-run.
here=$(dirname "$(realpath -- "${BASH_SOURCE[0]}")")
. "$here/wine-limits.sh"
SESSION_IDLE_SECONDS=${WINE_RUN_IDLE_SECONDS:-60}  # a plain run's session after its last program

die() { echo "$me: $*" >&2; exit 125; }
note() { [ "${WINE_RUN_VERBOSE-}" = 1 ] && echo "$me: $*" >&2; return 0; }

case "$arch" in
    i686) winearch=win32 ;;
    x86_64) winearch=win64 ;;
    *) die "unknown architecture '$arch' (i686 or x86_64)" ;;
esac
[ "$prefix" != / ] || die "refusing / as prefix"

# Everything the scripts add lives in <prefix>/.wine-run/; deleting the
# prefix resets everything.
state="$prefix/.wine-run"
log="$state/session.log"
server_pid_file="$state/server.pid"
registry_settings="$here/wine-prefix.reg"

. "$here/wine-files.sh"

if [ "$arch" = i686 ]; then
    [ -n "$WINE32_LOADER" ] || die "no 32-bit Wine loader found (looked for wine in /usr/lib/wine, /opt/wine-*/bin and PATH; Debian package wine32:i386)"
    [ -n "$WINE32_DLLDIR" ] || die "32-bit ntdll.so not found (looked in /usr/lib/i386-linux-gnu/wine/i386-unix and /opt/wine-*/lib/wine/i386-unix; Debian package wine32:i386)"
    qemu=${WINE_RUN_QEMU:-$(command -v qemu-i386-static || true)}
    [ -n "$qemu" ] && [ -x "$qemu" ] || die "qemu-i386-static missing (install package qemu-user-static)"
    qemu_reserve=${WINE_RUN_QEMU_RESERVE:-0x81000000}
    loaderdir="$state/loader"
    # The private loader mirrors Wine's layout below the folder that holds
    # the 32-bit loader, its DLLs and its data (see prepare-wine-prefix).
    loader_root=$(common_folder "${WINE32_LOADER%/*}" "$WINE32_DLLDIR" "$WINE_DATADIR")
    loader_relative=${WINE32_LOADER#"$loader_root"/}
    loader="$loaderdir/${loader_relative%/*}/wine-qemu"
    loader_stamp="loader 1.2 $qemu $qemu_reserve $WINE32_LOADER $(stat -c %s:%Y "$WINE32_LOADER")"
else
    loader=$WINE64_LOADER
    loader_stamp=
fi
prefix_stamp="prefix 2 $winearch $(stat -c %s:%Y "$WINE_DATADIR/wine.inf") $(md5sum < "$registry_settings" | cut -c1-32)"

# --- environment of every Wine process started from here ---------------------
# Wine's background programs that crash or restart under emulation are off.
overrides="winedbg.exe,winemenubuilder.exe,plugplay.exe,svchost.exe,winedevice.exe,explorer.exe=d;mscoree,mshtml="
export WINEDLLOVERRIDES="$overrides${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEPREFIX="$prefix"
export WINEARCH="$winearch"
export WINESERVER="$WINESERVER_BIN"
export WINELOADER="$loader"
unset WINELOADERNOEXEC WINESERVERSOCKET WINEPRELOADRESERVE WINEDLLPATH WINEDLLDIR \
      WINEBUILDDIR WINEDATADIR WINECONFIGDIR 2>/dev/null || true

# --- the lock ------------------------------------------------------------------
# Held while preparing the prefix and while starting or stopping its session,
# so that parallel callers (ctest -j) wait for one another.
mkdir -p "$state" || die "cannot create $state"
exec {lockfd}>>"$state/lock" || die "cannot open $state/lock"
lock() { flock "$lockfd" || die "flock failed"; }
unlock() { flock -u "$lockfd"; }

loader_ready() { [ "$arch" = x86_64 ] || { [ -x "$loader" ] && [ "$(cat "$loaderdir/.ready" 2>/dev/null)" = "$loader_stamp" ]; }; }
prefix_ready() { [ "$(cat "$state/ready" 2>/dev/null)" = "$prefix_stamp" ]; }

# --- the server ----------------------------------------------------------------
# The session's wineserver is started by wine-run in the foreground (-f) as a
# background job, so its pid is known: server.pid holds "<pid> <how long it
# outlives its last program: seconds, or kept>".
our_server_pid() {
    local pid how
    [ -r "$server_pid_file" ] && read -r pid how < "$server_pid_file" || return 1
    kill -0 "$pid" 2>/dev/null || return 1
    tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null | grep -q wineserver || return 1
    echo "$pid $how"
}

# Stops whatever server serves the prefix (ours or not) and every program in
# it, and waits until the server has saved the registry and exited.
stop_server() {
    "$WINESERVER_BIN" -k </dev/null >>"$log" 2>&1 {lockfd}>&-
    timeout "$SERVER_EXIT_LIMIT" "$WINESERVER_BIN" -w </dev/null >>"$log" 2>&1 {lockfd}>&-
    rm -f "$server_pid_file"
    return 0
}

# Runs one Wine program of the set-up with its output in the session log and
# a time limit; on time-out the session is killed.
wine_step() {
    local limit=$1 rc
    shift
    echo "== $(date '+%F %T') $me: $*" >> "$log"
    timeout "$limit" "$loader" "$@" </dev/null >>"$log" 2>&1 {lockfd}>&-
    rc=$?
    if [ $rc -eq 124 ]; then
        echo "== $(date '+%F %T') $me: timed out after ${limit}s, killing the session" >> "$log"
        stop_server
    fi
    return $rc
}
