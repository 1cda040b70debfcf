# Installs the Debian packages Ferngrove needs, when they are missing. Sourced by ./run (building
# and running: ferngrove_install_deps) and ./test (also the tests': ferngrove_install_test_deps).
# Works as root or through sudo.

# Building and running the program.
ferngrove_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 qt6-qpa-plugins libgl1-mesa-dev
  fonts-liberation2 fonts-urw-base35
  xdg-utils
  fp-utils libchm-dev librsvg2-bin
)

# The tests only: independent readers of what the program writes (PDF, iCalendar, RTF), the real
# locales the regional-format tests read (see ferngrove_install_locales), and clang with its
# libFuzzer runtime for the fuzz targets.
ferngrove_test_packages=(
  poppler-utils python3-icalendar unrtf desktop-file-utils
  locales
  clang-14 libclang-rt-14-dev
)

# The Debian package (scripts/package.sh): dpkg-shlibdeps finds its dependencies, lintian checks it.
ferngrove_package_packages=(
  dpkg-dev lintian desktop-file-utils
)

ferngrove_sudo() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs those of the named packages that are missing, in one apt-get run.
ferngrove_install_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    ferngrove_sudo apt-get update -qq
    ferngrove_sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# What building and running need.
ferngrove_install_deps() {
  ferngrove_install_packages "${ferngrove_packages[@]}"
}

# What building, running and testing need.
ferngrove_install_test_deps() {
  ferngrove_install_packages "${ferngrove_packages[@]}" "${ferngrove_test_packages[@]}"
}

# The locales the regional-format tests read through the real locale layer.
ferngrove_install_locales() {
  local want=(en_US.UTF-8 sv_SE.UTF-8 de_DE.UTF-8) need=0
  for l in "${want[@]}"; do
    locale -a 2>/dev/null | grep -qi "^${l%%.*}\.utf-\?8$" || need=1
  done
  if [ $need -eq 1 ]; then
    for l in "${want[@]}"; do
      ferngrove_sudo sed -i "s/^# *\(${l} UTF-8\)/\1/" /etc/locale.gen
      grep -q "^${l} UTF-8" /etc/locale.gen || echo "${l} UTF-8" | ferngrove_sudo tee -a /etc/locale.gen >/dev/null
    done
    ferngrove_sudo locale-gen >/dev/null
  fi
}

# The benchmarks (bench/run): Google Benchmark, SQLite to compare the table engine with, and
# python3 for the table of figures.
ferngrove_install_bench_deps() {
  ferngrove_install_packages "${ferngrove_packages[@]}" libbenchmark-dev libsqlite3-dev python3
}
