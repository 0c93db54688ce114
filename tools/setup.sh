# Shared by ./run and ./test: install the Debian packages a task needs when
# any is missing, and configure and build into build/ (incremental).
# Sourced, not run: it defines functions and uses `set -e` from its caller.

# Building and running the programs.
run_packages=(g++ cmake pkg-config libsdl2-dev libx11-dev libfreetype-dev libpng-dev fonts-liberation2)
# Building the Debian package (./run --deb): dpkg-shlibdeps works out its
# dependencies, and CPack finds the programs among its files with file.
deb_packages=(dpkg-dev file)
# The snapshot tool (the browser site's pictures and icons, the GIFs).
snapshot_packages=(libgif-dev)
# The tests and the benchmark besides, and what the package's tests check it
# with (debootstrap makes the clean Debian systems it is installed into,
# piuparts and adequate check it there).
test_packages=("${snapshot_packages[@]}" libgtest-dev libbenchmark-dev xvfb xdotool x11-apps x11-utils weston python3
               desktop-file-utils clang libclang-rt-14-dev "${deb_packages[@]}" lintian appstream
               man-db debootstrap piuparts adequate devscripts diffoscope-minimal)
# Installed without the packages they recommend: Debian's tools for checking
# packages (hardening-check in devscripts, diffoscope) recommend a tool for
# each of the many formats they know (compilers, office suites, R), none of
# which the package's tests meet.
without_recommends=(devscripts diffoscope-minimal)

# install_missing_packages PACKAGE...: installs those that are missing.
install_missing_packages() {
    local missing=() lean=() p
    for p in "$@"; do
        dpkg -s "$p" >/dev/null 2>&1 && continue
        if [[ " ${without_recommends[*]} " == *" $p "* ]]; then lean+=("$p"); else missing+=("$p"); fi
    done
    local all=("${missing[@]}" "${lean[@]}")
    [ ${#all[@]} -eq 0 ] && return 0
    local as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            as_root=(sudo)
        else
            echo "Missing packages: ${all[*]}" >&2
            echo -n "Run as root: apt-get update" >&2
            [ ${#missing[@]} -eq 0 ] || echo -n " && apt-get install -y ${missing[*]}" >&2
            [ ${#lean[@]} -eq 0 ] || echo -n " && apt-get install -y --no-install-recommends ${lean[*]}" >&2
            echo >&2
            exit 1
        fi
    fi
    echo "Installing: ${all[*]}"
    "${as_root[@]}" apt-get update -qq
    local install=("${as_root[@]}" apt-get install -y -qq)
    [ ${#missing[@]} -eq 0 ] || DEBIAN_FRONTEND=noninteractive "${install[@]}" "${missing[@]}" >/dev/null
    [ ${#lean[@]} -eq 0 ] || DEBIAN_FRONTEND=noninteractive "${install[@]}" --no-install-recommends "${lean[@]}" >/dev/null
}

# ask_for_root_once: the tests that make clean Debian systems run as root
# (through `sudo -n` for another user); sudo asks for its password here,
# before the tests, instead of the tests failing for the want of it.
ask_for_root_once() {
    if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1; then
        sudo -v
    fi
}

# configure [CMAKE OPTIONS...]: configures build/ with the options. Without
# options a build/ already configured is left as it is (building it
# re-configures it when a CMake file changed).
configure() {
    if [ $# -eq 0 ] && [ -f build/CMakeCache.txt ]; then return 0; fi
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

# build [TARGET...]: builds those targets of build/, or all of them.
build() {
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    cmake --build build -j "$(nproc)" "${targets[@]}"
}
