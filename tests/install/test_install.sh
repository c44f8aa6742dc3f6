#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and starts the installed program, headless,
# with a fresh user: it must find the demo groups in its share folder and copy them into the
# user's data folder without touching the share folder. Also validates the desktop entry,
# the AppStream data and the man pages with the distribution's tools where they exist.
# Usage: test_install.sh <build folder> <source folder>
set -euo pipefail
build=$1
source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr >"$scratch/install.log" || {
    cat "$scratch/install.log" >&2; fail "cmake --install"; }
root=$scratch/root/usr
for f in bin/wingnote bin/wingnote-pack bin/wingnote-server libexec/wingnote/wingnote-swap \
         share/applications/example.wingnote.Wingnote.desktop \
         share/metainfo/example.wingnote.Wingnote.metainfo.xml \
         share/icons/hicolor/scalable/apps/wingnote.svg share/icons/hicolor/48x48/apps/wingnote.png \
         share/icons/hicolor/256x256/apps/wingnote.png \
         share/man/man1/wingnote.1 share/man/man1/wingnote-pack.1 share/man/man1/wingnote-server.1; do
    [ -e "$root/$f" ] || fail "$f is not installed"
done
# The quiz and help windows and the updates screen: plug-ins in the private library folder,
# which the program itself does not link; everything of ours they need the installed program
# provides.
# ldd's whole output is kept first: with pipefail, grep -q stopping early would make ldd die of
# SIGPIPE and the pipeline fail although the line was found.
programLibs=$(ldd "$root/bin/wingnote")
for lib in WebEngine libQt6Network libsodium; do
    if grep -q "$lib" <<<"$programLibs"; then fail "the program links $lib"; fi
done
for part in "webviews libQt6WebEngineCore" "updates libQt6Network" "updates libsodium"; do
    read -r name needs <<<"$part"
    plugins=$(find "$root" -name "wingnote-$name.so")
    [ "$(echo "$plugins" | wc -w)" -eq 1 ] || fail "expected one wingnote-$name.so, found: $plugins"
    case "$plugins" in "$root"/lib*/wingnote/wingnote-$name.so | "$root"/lib/*/wingnote/wingnote-$name.so) ;;
        *) fail "$plugins is not in the private library folder" ;; esac
    pluginLibs=$(ldd "$plugins")
    grep -q "$needs.so.* => /" <<<"$pluginLibs" || fail "the plug-in $name does not find $needs"
    missing=$(comm -23 <(nm -D --undefined-only "$plugins" | awk '$2 ~ /2wn/ {print $2}' | sort -u) \
                       <(nm -D --defined-only "$root/bin/wingnote" | awk '{print $3}' | sort -u))
    [ -z "$missing" ] || fail "the installed program lacks what the plug-in $name uses: $missing"
done

shipped=$root/share/wingnote/WingnoteData
ls "$shipped"/*.dat >/dev/null 2>&1 || fail "no test groups in share/wingnote/WingnoteData"
# Nothing of the build's program folder comes along.
[ ! -e "$root/bin/WingnoteData" ] || fail "bin/WingnoteData installed"

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/share/applications/example.wingnote.Wingnote.desktop" || fail "desktop entry"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$root/share/metainfo/example.wingnote.Wingnote.metainfo.xml" || fail "AppStream data"
fi
if command -v man >/dev/null; then
    for page in "$root"/share/man/man1/*.1; do
        warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || true)
        [ -z "$warnings" ] || fail "man page $page: $warnings"
    done
fi

# The installed program, started as a new user would; the share folder is read only, as a
# package would leave it.
before=$(cd "$shipped" && ls -l --time-style=+%s . && sha256sum ./*.dat)
chmod -R a-w "$root/share/wingnote"
mkdir -p "$scratch"/{home,config,data,cache,runtime}
chmod 700 "$scratch/runtime"
status=0
env HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
    XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime" \
    QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 WINGNOTE_EXIT_WHEN_READY=1 \
    timeout 60 "$root/bin/wingnote" >"$scratch/run.log" 2>&1 || status=$?
chmod -R u+w "$root/share/wingnote"
[ "$status" -eq 0 ] || { cat "$scratch/run.log" >&2; fail "the installed program did not reach its main menu (exit $status)"; }
grep -q '^ready ' "$scratch/run.log" || { cat "$scratch/run.log" >&2; fail "the main menu never became ready"; }
for f in "$shipped"/*.dat; do
    copy="$scratch/data/Wingnote/WingnoteData/$(basename "$f")"
    [ -f "$copy" ] || fail "$(basename "$f") was not copied into the user's data folder"
done
after=$(cd "$shipped" && ls -l --time-style=+%s . && sha256sum ./*.dat)
[ "$before" = "$after" ] || fail "the share folder changed"
echo "installed program found and copied $(ls "$shipped" | wc -l) test groups"
