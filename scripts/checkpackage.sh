#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh: a Release build of the three
# programs in build-release/) and checks it as Debian would: its control
# fields, that it carries stripped programs without sanitizers, a manual page
# for each program, the copyright and changelog, and no error from lintian.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/packages.sh
install_missing lintian binutils
bash scripts/package.sh > /dev/null

version=$(sed -n 's/^project(HotelEditors VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=build-release/hotel-editors_${version}_amd64.deb
failures=0
fail() {
    echo "checkpackage: $*" >&2
    failures=$((failures + 1))
}

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = hotel-editors ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ "$(field Section)" = utils ] || fail "Section is '$(field Section)'"
case "$(field Depends)" in *libqt6widgets6*) ;; *) fail "Depends names no Qt library: $(field Depends)" ;; esac
# Each output is taken whole before it is searched: grep -q stops reading at
# its first match, which would fail the command writing into it (pipefail).
info=$(dpkg-deb --info "$deb")
grep -q ' postinst ' <<<"$info" || fail "no postinst"

contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
for path in ./opt/hotel-editors/Editor ./opt/hotel-editors/Lorimen ./opt/hotel-editors/hoteldb \
    ./usr/share/man/man1/Editor.1.gz ./usr/share/man/man1/Lorimen.1.gz \
    ./usr/share/man/man1/hoteldb.1.gz ./usr/share/doc/hotel-editors/copyright \
    ./usr/share/doc/hotel-editors/changelog.gz ./opt/hotel-editors/demo/database/configuration/settings.ini; do
    grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb --extract "$deb" "$unpacked"
for program in Editor Lorimen hoteldb; do
    binary=$unpacked/opt/hotel-editors/$program
    sections=$(readelf --section-headers "$binary")
    symbols=$(readelf --dyn-syms "$binary")
    ! grep -qE '\.symtab|\.debug_' <<<"$sections" || fail "$program is not stripped"
    ! grep -qE '__(asan|ubsan|tsan|msan)_' <<<"$symbols" || fail "$program is built with a sanitizer"

done
changelog_version=$(zcat "$unpacked/usr/share/doc/hotel-editors/changelog.gz" | sed -n '1s/^hotel-editors (\([^)]*\)).*/\1/p')
[ "$changelog_version" = "$version" ] || fail "the changelog's last entry is for '$changelog_version', not $version"
for page in Editor Lorimen hoteldb; do
    manual=$(zcat "$unpacked/usr/share/man/man1/$page.1.gz")
    grep -q '^\.SH NAME' <<<"$manual" || fail "$page.1 has no NAME section"
done

# Errors fail the check; the warnings and notes are printed for a reader.
lintian_rc=0
report=$(lintian --fail-on error "$deb" 2>&1) || lintian_rc=$?
grep -v 'running with root privileges' <<<"$report" || true
((lintian_rc == 0)) || fail "lintian finds errors"

if ((failures)); then
    echo "checkpackage: $failures of the package's checks failed" >&2
    exit 1
fi
echo "checkpackage: $deb ($(du -k "$deb" | cut -f1) KiB) passes dpkg-deb's and lintian's checks"
