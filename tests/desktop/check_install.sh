#!/bin/sh
# Usage: check_install.sh BUILD_DIR APP_ID MIME_TYPE
# Installs a build tree into a temporary DESTDIR with the prefix a package uses, then checks
# that every file is where the desktop looks for it and that each validator accepts it without
# a word. A check whose tool is missing is skipped with a message (status 77, which ctest shows
# as skipped) rather than passed in silence.
set -eu
build=$1
id=$2
mimetype=$3

work=$(mktemp -d)
. "$(dirname "$0")/own_home.sh"
own_home "$work"
trap 'rm -rf "$work"' EXIT
DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log"
usr="$work/root/usr"

failures=0
skipped=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
have() {
    if command -v "$1" >/dev/null 2>&1; then
        return 0
    fi
    echo "SKIP: $1 is not installed, so $2 is not checked (scripts/setup.sh installs it)"
    skipped=$((skipped + 1))
    return 1
}
# Runs a validator; it must succeed and print nothing.
silent() {
    what=$1
    shift
    if ! output=$("$@" 2>&1); then
        fail "$what failed: $output"
    elif [ -n "$output" ]; then
        fail "$what said: $output"
    fi
}

desktop_entry="share/applications/$id.desktop"
mime_package="share/mime/packages/$id.xml"
metainfo="share/metainfo/$id.metainfo.xml"
manual="share/man/man1/oszibel.1.gz"
for file in bin/oszibel "$desktop_entry" "$mime_package" "$metainfo" "$manual" \
    "share/icons/hicolor/scalable/apps/$id.svg"; do
    [ -f "$usr/$file" ] || fail "$file is not installed"
done
[ -x "$usr/bin/oszibel" ] || fail "bin/oszibel is not executable"
# Nothing else: no test programs, no libraries, no headers.
unexpected=$(cd "$usr" && find . -type f | grep -v -e '^\./bin/oszibel$' -e '^\./share/' || true)
[ -z "$unexpected" ] || fail "unexpected files installed: $unexpected"

# The desktop entry: valid, starts the program with the file, offers it for value files.
if have desktop-file-validate "the desktop entry"; then
    silent desktop-file-validate desktop-file-validate "$usr/$desktop_entry"
fi
grep -qx 'Exec=oszibel %f' "$usr/$desktop_entry" || fail "the entry does not run 'oszibel %f'"
# Task bars group the windows under the entry by the windows' class, the application id.
grep -qx "StartupWMClass=$id" "$usr/$desktop_entry" || fail "the entry's window class is not $id"
grep -qx "Icon=$id" "$usr/$desktop_entry" || fail "the entry does not name the icon $id"
grep -qx "MimeType=$mimetype;" "$usr/$desktop_entry" || fail "the entry does not open $mimetype"
for key in 'Name' 'Name\[de\]' 'Comment' 'Comment\[de\]'; do
    grep -q "^$key=" "$usr/$desktop_entry" || fail "the entry has no $key"
done

# The file type, compiled into a copy of the MIME database together with the base types.
if have update-mime-database "the file type"; then
    mime="$work/share/mime"
    mkdir -p "$mime/packages"
    cp "$usr/$mime_package" "$mime/packages/"
    if [ -f /usr/share/mime/packages/freedesktop.org.xml ]; then
        cp /usr/share/mime/packages/freedesktop.org.xml "$mime/packages/"
    fi
    silent update-mime-database env XDG_DATA_DIRS="$work/share" update-mime-database "$mime"
    grep -qx "50:$mimetype:\*\.osz" "$mime/globs2" \
        || fail "*.osz is not $mimetype: $(grep osz "$mime/globs2")"
    grep -qx "$mimetype text/plain" "$mime/subclasses" || fail "$mimetype is no kind of text/plain"
    grep -qx "$mimetype:$id" "$mime/icons" || fail "$mimetype does not show the program's icon"
fi

# The AppStream data, without looking anything up on the network.
if have appstreamcli "the AppStream data"; then
    if ! output=$(appstreamcli validate --no-net "$usr/$metainfo" 2>&1); then
        fail "appstreamcli validate failed: $output"
    elif printf '%s\n' "$output" | grep -q '^[EWIP]:'; then
        fail "appstreamcli validate said: $output"
    fi
fi

# The manual page: no warning from man or groff, and the umlauts come out as umlauts.
if have man "the manual page" && have groff "the manual page"; then
    silent "man --warnings" sh -c "LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z '$usr/$manual' >/dev/null"
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$usr/$manual" 2>/dev/null | sed 's/.\x08//g')
    for phrase in 'ÜBERSICHT' 'Klänge' 'RÜCKGABEWERT' 'DATEIEN' 'temp.txt' '--picture' 'BEISPIELE' \
        'PARAMETER' 'Loops' 'Steps' 'Trägeramplitude' 'Modulationsamplitude' 'X - Streckung' \
        'Stiftbreite' 'Farbe' 'antialyzing' 'Alt+B' 'Strg+S'; do
        printf '%s\n' "$text" | grep -q -- "$phrase" || fail "the manual page does not show '$phrase'"
    done
    # Only what a user can reach: the hidden command is not described.
    if printf '%s\n' "$text" | grep -q 'Bildgenerierung'; then
        fail "the manual page describes the hidden command 'Bildgenerierung'"
    fi
    # However narrow the terminal, the synopsis's size and the file limit stay whole words.
    narrow=$(LC_ALL=C.UTF-8 MANWIDTH=40 man -E UTF-8 -l "$usr/$manual" 2>/dev/null | sed 's/.\x08//g')
    [ "$(printf '%s\n' "$narrow" | grep -c 'BREITExHÖHE')" -eq 2 ] \
        || fail "BREITExHÖHE is broken in the synopsis or the options at 40 columns"
    printf '%s\n' "$narrow" | grep -q '4 GiB' || fail "'4 GiB' is broken at 40 columns"
    # The size argument is named as the program's own usage names it.
    usage=$("$usr/bin/oszibel" --help)
    for named in "$usage" "$text"; do
        printf '%s\n' "$named" | grep -q -- '--size BREITExHÖHE' \
            || fail "'--size BREITExHÖHE' is missing from the usage or the manual page"
    done
fi

# The screenshot the AppStream data names is in the package, at the size the data gives.
screenshot="$usr/share/doc/oszibel/steuerfenster.png"
size=$(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">.*/steuerfenster.png</image>.*|\1 x \2|p' \
    "$usr/$metainfo")
[ -n "$size" ] || fail "the AppStream data names no screenshot"
if have file "the screenshot"; then
    case "$(file -b "$screenshot" 2>&1)" in
    "PNG image data, $size,"*) ;;
    *) fail "screenshot: $(file -b "$screenshot" 2>&1), the AppStream data says $size" ;;
    esac
fi

# The icon: the drawing and each bitmap size in the hicolor theme.
if have file "the icon files"; then
    for size in 16 32 48 64 128 256; do
        png="$usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
        kind=$(file -b "$png" 2>&1)
        case "$kind" in
        "PNG image data, $size x $size,"*) ;;
        *) fail "${size}x${size} icon: $kind" ;;
        esac
    done
    kind=$(file -b "$usr/share/icons/hicolor/scalable/apps/$id.svg")
    case "$kind" in
    SVG*) ;;
    *) fail "scalable icon: $kind" ;;
    esac
fi

if [ "$failures" -gt 0 ]; then
    exit 1
fi
if [ "$skipped" -gt 0 ]; then
    exit 77
fi
echo "All installed files are in place and valid."
