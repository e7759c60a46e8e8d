#!/bin/sh
# What a software store reads: the AppStream metainfo passes appstreamcli's pedantic check without a
# single remark, the desktop entry passes desktop-file-validate without one, and every screenshot the
# metainfo names is a file of the repository (docs/screenshots/) of the size the metainfo gives.
# Argument: the source folder.
set -eu
src=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
id=io.github.glintfall.glintfall
meta=$src/data/linux/$id.metainfo.xml
desktop=$src/data/linux/$id.desktop

out=$(appstreamcli validate --pedantic --no-net "$meta" 2>&1) || fail "appstreamcli: $out"
# Any remark, even a pedantic one, is a line "X: id:line: tag"; a clean file has none.
if echo "$out" | grep -qE '^[EWIP]: '; then fail "appstreamcli has remarks on $meta:
$out"; fi
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate has remarks on $desktop:
$out"

prefix=https://raw.githubusercontent.com/glintfall/glintfall/main/
shots=$(tr '\n' ' ' < "$meta" | grep -o '<image[^>]*>[^<]*</image>')
[ -n "$shots" ] || fail "$meta names no screenshot"
echo "$shots" | while read -r image; do
  url=$(echo "$image" | sed 's/.*>\([^<]*\)<.*/\1/')
  case "$url" in "$prefix"*) ;; *) fail "screenshot $url is not a file of the repository ($prefix...)" ;; esac
  file=$src/${url#"$prefix"}
  [ -f "$file" ] || fail "screenshot $url: no file ${url#"$prefix"} in the repository"
  # The PNG header's width and height against the metainfo's.
  dims=$(od -An -tu1 -j16 -N8 "$file" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
  want=$(echo "$image" | sed -n 's/.*width="\([0-9]*\)".*height="\([0-9]*\)".*/\1x\2/p')
  [ "$dims" = "$want" ] || fail "screenshot ${url#"$prefix"} is $dims, the metainfo says ${want:-no size}"
done
# Every screenshot has its caption.
nshots=$(grep -c '<screenshot[ >]' "$meta")
ncaptions=$(grep -c '<caption>[^<][^<]*</caption>' "$meta")
[ "$nshots" = "$ncaptions" ] || fail "$meta: $nshots screenshots, $ncaptions captions"
echo "metainfo and desktop entry clean; $nshots screenshots, each in docs/screenshots/ with its caption"
