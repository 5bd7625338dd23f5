# Sourced by the desktop checks once they have their work folder: own_home FOLDER points the
# home, the desktop's folders and the temporary folder of everything the check starts into
# FOLDER, so that the window manager's log and sessions, lintian's databases and Qt's runtime
# folder go with the work folder and never into the user's home or loose into /tmp.
own_home() {
    export HOME="$1/home" XDG_CONFIG_HOME="$1/config" XDG_CACHE_HOME="$1/cache" \
        XDG_DATA_HOME="$1/data" XDG_STATE_HOME="$1/state" XDG_RUNTIME_DIR="$1/runtime" \
        TMPDIR="$1/tmp"
    mkdir -m 700 "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" \
        "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
}
