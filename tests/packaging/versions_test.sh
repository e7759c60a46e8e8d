#!/bin/sh
# One version for the whole project: CMake's project VERSION. The program's --version, the manual pages,
# the newest release of the AppStream metainfo and the newest entry of debian/changelog must all say it,
# and the metainfo's releases must be the change log's entries (version and day, newest first), so a
# release bumped in one place and forgotten in another fails here.
# Arguments: the glintfall binary, the source folder.
set -eu
bin=$1 src=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

version=$(sed -n 's/^project(Glintfall VERSION \([0-9][0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
[ -n "$version" ] || fail "no project VERSION in $src/CMakeLists.txt"

said=$("$bin" --version) || fail "$bin --version failed"
[ "$said" = "glintfall $version" ] || fail "--version says \"$said\", CMakeLists.txt $version"

for man in "$src/data/linux/glintfall.6" "$src/debian/glintfall-scores.8"; do
  th=$(sed -n 's/^\.TH [A-Z-]* [0-9] "[^"]*" "Glintfall \([^"]*\)".*/\1/p' "$man")
  [ "$th" = "$version" ] || fail "$man: .TH names version \"$th\", CMakeLists.txt $version"
done

# The metainfo's releases, one "version day" line each, in the file's order.
meta=$src/data/linux/io.github.glintfall.glintfall.metainfo.xml
releases=$(tr '\n' ' ' < "$meta" | grep -o '<release [^>]*>' |
  sed -n 's/.*version="\([^"]*\)".*date="\([^"]*\)".*/\1 \2/p')
[ -n "$releases" ] || fail "$meta: no <release version=... date=...>"
newest=$(echo "$releases" | head -n1 | cut -d' ' -f1)
[ "$newest" = "$version" ] || fail "$meta: newest release $newest, CMakeLists.txt $version"

# The change log's entries the same way: "glintfall (V) ..." and the day of its " -- " line.
log=$src/debian/changelog
entries=$(awk '
  /^glintfall \(/ { v = $2; gsub(/[()]/, "", v) }
  /^ -- / { sub(/.*>  /, ""); cmd = "date -u -d \"" $0 "\" +%Y-%m-%d"; cmd | getline day; close(cmd); print v " " day }
' "$log")
[ -n "$entries" ] || fail "$log: no entries"
top=$(echo "$entries" | head -n1 | cut -d' ' -f1)
# A native package's version is the program's; a Debian revision (-1) may follow it.
case "$top" in
  "$version" | "$version"-*) ;;
  *) fail "$log: newest entry $top, CMakeLists.txt $version" ;;
esac
bare=$(echo "$entries" | sed 's/^\([^ -]*\)-[^ ]* /\1 /')
[ "$bare" = "$releases" ] || fail "the metainfo's releases and debian/changelog differ:
metainfo:
$releases
debian/changelog:
$bare"
echo "version $version in CMakeLists.txt, --version, the manual pages, the metainfo and debian/changelog"
