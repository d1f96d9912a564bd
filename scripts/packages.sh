# Installs the Debian packages named as arguments that are not installed yet
# (as root, or through sudo). Sourced by the set-up scripts.
install_missing() {
    local missing=() package status sudo=""
    for package in "$@"; do
        status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
        [ "$status" = "install ok installed" ] || missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    echo "Installing: ${missing[*]}"
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building the programs and running their tests needs.
build_needs=(cmake g++ make pkg-config qt6-base-dev qt6-svg-dev libgtest-dev libgmock-dev
    xvfb xauth fonts-liberation fonts-dejavu-core
    openssh-client openssh-server)
# clang, its sanitizer and fuzzer run-times, and llvm-symbolizer for readable
# reports (scripts/hardening.sh).
sanitizer_needs=(clang libclang-rt-14-dev llvm-14)
# Building and checking the Debian package (scripts/package.sh, scripts/checkpackage.sh).
package_needs=(dpkg-dev help2man lintian binutils)
