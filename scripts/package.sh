#!/usr/bin/env bash
# Builds the Debian package of Ferngrove with CPack (Release, prefix /usr) and checks it:
# desktop-file-validate on the desktop entry it holds, and lintian, which must report no error.
# Prints the path of the .deb. With --try it then installs the package on this machine, checks
# that ferngrove and ferngrove-table are on the PATH and that a start as the desktop menu does
# it makes the per-user folder and stays up, and removes the package again.
#   scripts/package.sh [--try]          (build folder: build/package, or $FERNGROVE_PACKAGE_DIR)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ferngrove_install_packages "${ferngrove_packages[@]}" "${ferngrove_package_packages[@]}"

dir=${FERNGROVE_PACKAGE_DIR:-build/package}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFERNGROVE_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$dir" -j "$(nproc)"
rm -f "$dir"/ferngrove_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/ferngrove_*.deb)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/root"
desktop-file-validate "$scratch/root/usr/share/applications/ferngrove.desktop"
lintian --fail-on error --suppress-tags-from-file /dev/null "$deb"
echo "$deb"

if [ "${1:-}" = "--try" ]; then
  ferngrove_sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$(realpath "$deb")" >/dev/null
  command -v ferngrove ferngrove-table
  ferngrove-table --help >/dev/null
  # Started as the desktop entry starts it, with a home of its own: the folder is made and the
  # window stays up until the time limit ends it (exit 124).
  mkdir -p "$scratch/home"
  status=0
  env -u XDG_DATA_HOME HOME="$scratch/home" QT_QPA_PLATFORM=offscreen timeout 5 \
    sh -c "$(sed -n 's/^Exec=//p' "$scratch/root/usr/share/applications/ferngrove.desktop")" || status=$?
  ls "$scratch/home/.local/share/ferngrove/Projects" "$scratch/home/.local/share/ferngrove/Help"
  ferngrove-table check "$scratch/home/.local/share/ferngrove/Projects/Trip.dat"
  ferngrove_sudo env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq ferngrove >/dev/null
  if [ "$status" -ne 124 ]; then
    echo "ferngrove --desktop ended with status $status instead of staying up" >&2
    exit 1
  fi
  echo "installed, started from the desktop entry and removed again"
fi
