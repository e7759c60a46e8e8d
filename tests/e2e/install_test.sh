#!/usr/bin/env bash
# Installs the built program into a temporary prefix, validates the desktop entry and the AppStream
# metainfo, checks the layout, and starts the installed copy from a read-only prefix: its scores and
# configuration must go to the user's data folder, never lost.
set -euo pipefail
binary=$1
build=$(cd "$(dirname "$binary")/.." && pwd)
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" > "$work/install.log"
id=io.github.glintfall.glintfall
desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --pedantic --no-net "$prefix/share/metainfo/$id.metainfo.xml"
for f in bin/glintfall lib/glintfall/glintfall lib/glintfall/Skins/Default/block1.bmp \
         lib/glintfall/Sounds/default/blast.wav lib/glintfall/Music/loop1.wav \
         share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/64x64/apps/$id.png \
         share/man/man6/glintfall.6; do
  [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done
# Every PNG size of the icon, really that size (the width and height of the PNG's header).
for size in 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -s "$png" ] || { echo "missing after install: the ${size} px icon"; exit 1; }
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || { echo "the ${size} px icon is $dims"; exit 1; }
done
[ "$(readlink "$prefix/bin/glintfall")" = "../lib/glintfall/glintfall" ] || { echo "bin link is not relative"; exit 1; }

# A moved prefix still finds its data: the program looks beside itself.
mv "$prefix" "$work/moved"
prefix=$work/moved
printf '[Advanced]\r\nFullScreen=False\r\n' > "$prefix/lib/glintfall/glintfall.ini"
chmod -R a-w "$prefix"
export HOME=$work/home XDG_DATA_HOME=$work/home/data
mkdir -p "$HOME"

# The start may run as another user, who can read the scratch folder but perhaps not the source tree.
cp "$(dirname "$0")/lib.sh" "$work/lib.sh"
inner=$work/inner.sh
cat > "$inner" <<INNER
#!/usr/bin/env bash
set -euo pipefail
. "$work/lib.sh"
"$prefix/bin/glintfall" 2> "$work/stderr.log" &
PID=\$!
wait_window 1
focus
xdotool key Escape
wait \$PID
INNER
chmod +x "$inner"
if [ "$(id -u)" -eq 0 ]; then
  # Permissions do not bind root: the start runs as nobody, for whom the prefix is really read-only.
  chmod 755 "$work"
  touch "$work/stderr.log"
  chown -R nobody "$HOME" "$work/stderr.log"
  setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$HOME" XDG_DATA_HOME="$XDG_DATA_HOME" \
    xvfb-run -a -s '-screen 0 1024x768x24' "$inner"
else
  xvfb-run -a -s '-screen 0 1024x768x24' "$inner"
fi
user=$XDG_DATA_HOME/glintfall/Glintfall
[ -f "$user/glintfall.ini" ] || { echo "configuration was not seeded into $user"; ls -la "$user" || true; exit 1; }
echo "installed copy ran from a read-only prefix; user folder: $user"
