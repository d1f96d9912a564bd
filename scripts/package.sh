#!/usr/bin/env bash
# Builds the Debian package of the portable program folder into build/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/setup.sh
install_missing dpkg-dev
(cd build && cpack -G DEB)
ls build/*.deb
