#!/usr/bin/env bash
# Builds the Debian package into build-release/, from a Release build of the
# three programs of its own (the test builds in build/ are other builds).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/packages.sh
install_missing cmake g++ make pkg-config qt6-base-dev qt6-svg-dev dpkg-dev help2man

# Debian's build flags with all of its hardening, less -g: the package
# carries no debug information.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
# Only the programs and the package's documents: the install needs no other
# target built.
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DHOTEL_PACKAGE=ON \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON -DCMAKE_CXX_FLAGS="$cxxflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags" > build-release.log 2>&1 || { cat build-release.log; exit 1; }
cmake --build build-release -j"$(nproc)" --target Editor Lorimen hoteldb package_documents \
    >> build-release.log 2>&1 || { tail -n 80 build-release.log; exit 1; }
(cd build-release && cpack -G DEB) >> build-release.log 2>&1 || { tail -n 40 build-release.log; exit 1; }
ls build-release/*.deb
