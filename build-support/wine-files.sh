# wine-files.sh - sourced by wine-env.sh and wine-window-run: finds Wine's
# files instead of assuming one layout, and checks Wine's version.
#
# Sets:
#   WINESERVER_BIN   the wineserver (native, 64-bit)
#   WINE64_LOADER    the 64-bit loader
#   WINE32_LOADER    the 32-bit loader (empty when none is installed)
#   WINE32_DLLDIR    the folder of the 32-bit Unix and Windows DLLs (i386-unix/ntdll.so)
#   WINE_DATADIR     the folder of wine.inf
#   WINE_VERSION     "8.0", as the server reports it
# Needs: die (prints its arguments and exits).
#
# Looked for, in order: Debian's layout (/usr/lib/wine, /usr/lib/<triplet>/wine,
# /usr/share/wine), WineHQ's (/opt/wine-{stable,devel,staging}), and the
# commands on PATH. WINE_RUN_ANY_VERSION=1 runs a Wine outside the supported
# versions anyway.

readonly SUPPORTED_WINE_MAJORS="8"
readonly SUPPORTED_WINE_TEXT="Wine 8 (Debian 12's wine 8.0)"

# The ELF class of a file: 1 (32-bit), 2 (64-bit), or nothing.
elf_class() {
    [ -f "$1" ] && [ "$(od -An -c -N4 -- "$1" 2>/dev/null | tr -d ' ')" = '177ELF' ] \
        && od -An -tu1 -j4 -N1 -- "$1" | tr -d ' '
}

# The first candidate that is an ELF program of the class, or nothing.
first_program() {
    local class=$1 candidate
    shift
    for candidate in "$@"; do
        [ -n "$candidate" ] || continue
        candidate=$(realpath -q -- "$candidate") || continue
        [ -x "$candidate" ] && [ "$(elf_class "$candidate")" = "$class" ] && { echo "$candidate"; return; }
    done
}

# The first candidate folder that holds the file, or nothing.
first_folder_with() {
    local file=$1 candidate
    shift
    for candidate in "$@"; do
        [ -e "$candidate/$file" ] && { realpath -- "$candidate"; return; }
    done
}

# The longest folder that holds every one of its arguments.
common_folder() {
    local common=$1 path
    for path in "$@"; do
        while [ "${path#"$common"/}" = "$path" ] && [ "$path" != "$common" ]; do
            common=${common%/*}
        done
    done
    echo "${common:-/}"
}

wine_opt_roots=(/opt/wine-stable /opt/wine-devel /opt/wine-staging)
on_path() { command -v "$1" 2>/dev/null || true; }

WINESERVER_BIN=$(first_program 2 /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver \
    "${wine_opt_roots[@]/%//bin/wineserver}" "$(on_path wineserver)")
WINE64_LOADER=$(first_program 2 /usr/lib/wine/wine64 "${wine_opt_roots[@]/%//bin/wine64}" /usr/lib/wine/wine \
    "${wine_opt_roots[@]/%//bin/wine}" "$(on_path wine64)")
WINE32_LOADER=$(first_program 1 /usr/lib/wine/wine "${wine_opt_roots[@]/%//bin/wine}" "$(on_path wine)")
WINE32_DLLDIR=$(first_folder_with i386-unix/ntdll.so /usr/lib/i386-linux-gnu/wine "${wine_opt_roots[@]/%//lib/wine}" \
    "${WINE32_LOADER%/*}/../lib/wine")
WINE_DATADIR=$(first_folder_with wine.inf /usr/share/wine "${wine_opt_roots[@]/%//share/wine}" \
    "${WINE64_LOADER%/*}/../share/wine" "${WINE64_LOADER%/*}/../../share/wine")

[ -n "$WINESERVER_BIN" ] || die "no 64-bit wineserver found (looked in /usr/lib/wine, /opt/wine-*/bin and PATH; Debian package wine64)"
[ -n "$WINE64_LOADER" ] || die "no 64-bit Wine loader found (looked for wine64 in /usr/lib/wine, /opt/wine-*/bin and PATH; Debian package wine64)"
[ -n "$WINE_DATADIR" ] || die "Wine's wine.inf not found (looked in /usr/share/wine and /opt/wine-*/share/wine; Debian package wine)"

WINE_VERSION=$("$WINESERVER_BIN" --version 2>&1 | grep -oE '[0-9]+\.[0-9.]+' | head -1)
if [ "${WINE_RUN_ANY_VERSION-}" != 1 ] && ! grep -qw -- "${WINE_VERSION%%.*}" <<<"$SUPPORTED_WINE_MAJORS"; then
    die "Wine ${WINE_VERSION:-of unknown version} ($WINESERVER_BIN) is not supported: these scripts support $SUPPORTED_WINE_TEXT; WINE_RUN_ANY_VERSION=1 tries it anyway"
fi
