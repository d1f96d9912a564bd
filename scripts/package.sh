#!/usr/bin/env bash
# Builds the Debian package of the portable program folder into build/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/setup.sh
command -v dpkg-shlibdeps >/dev/null || apt-get install -y -qq dpkg-dev >/dev/null
(cd build && cpack -G DEB)
ls build/*.deb
