# The browser build, shared by `./run --web` and ./test. Sourced after
# tools/setup.sh: it uses install_missing_packages and `set -e` from its
# caller.
#
#   install_web_build_tools   emscripten, Python with fonttools (the fonts cut down for the
#                             site, the site written), esbuild (the site's scripts
#                             minified), dpkg-dev (for the Debian sources of FreeType and
#                             giflib) and libgif7 (whose version of giflib the GIF encoder is)
#   install_browser_tools     Chromium and the npm packages playwright-core and axe-core, for
#                             the tests
#   build_web                 the programs in WebAssembly (build-web/) and the static
#                             site (build/web/); needs the native snapshot tool for its
#                             pictures and icons

install_web_build_tools() {
    install_missing_packages emscripten python3 fonttools esbuild dpkg-dev libgif7
}

install_browser_tools() {
    install_missing_packages chromium
    command -v npm >/dev/null 2>&1 || install_missing_packages npm
    local package
    for package in playwright-core axe-core; do
        if [ ! -f "web/tests/node_modules/$package/package.json" ]; then
            (cd web/tests && npm ci --no-audit --no-fund --loglevel=error)
            break
        fi
    done
}

# The deb-src twins of the machine's Debian package sources, each in the
# format of its kind of file (apt reads one-line entries only from .list
# files, deb822 stanzas only from .sources files); other vendors' sources
# are left out.
debian_source_lines() {
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        awk '$1 == "deb" && /debian/ { $1 = "deb-src"; print }' "$file"
    done
}
debian_source_stanzas() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /URIs:[^\n]*debian/ && /Types:[^\n]*deb/ {
                 sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$file"
    done
}

# debian_source PACKAGE DIR: Debian's source package of the installed
# library PACKAGE, the very version the native build links, with Debian's
# patches, unpacked into DIR, for building it with emcc: so that the browser
# runs the same code as the native build (FreeType draws the same glyphs
# pixel for pixel, giflib writes the same GIFs byte for byte). Fetched once,
# through a private apt state in build-web/apt/ (its lists fetched by the
# first call, and removed by build_web once it has the sources), without
# touching the machine's own package lists.
debian_source() {
    local package=$1 dir=$2 apt=build-web/apt source version
    source=$(dpkg-query -W -f='${source:Package}' "$package")
    version=$(dpkg-query -W -f='${source:Version}' "$package")
    if [ -f "$dir/.debian-version" ] && [ "$(cat "$dir/.debian-version")" = "$version" ]; then
        return 0
    fi
    echo "Fetching the Debian source of $source $version"
    local options=(-o "Dir::Etc::SourceList=/dev/null"
                   -o "Dir::Etc::SourceParts=$PWD/$apt/sources.list.d"
                   -o "Dir::State::Lists=$PWD/$apt/lists"
                   -o "Dir::Cache=$PWD/$apt/cache"
                   -o "APT::Sandbox::User=$(id -un)")
    if [ ! -d "$apt/lists" ]; then
        mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d"
        debian_source_lines > "$apt/sources.list.d/debian-src.list"
        debian_source_stanzas > "$apt/sources.list.d/debian-src.sources"
        apt-get "${options[@]}" -qq update
    fi
    rm -rf "$dir" "$apt/unpack"
    mkdir -p "$apt/unpack"
    if ! (cd "$apt/unpack" && apt-get "${options[@]}" -qq source "$source=$version" >/dev/null); then
        echo "Debian no longer offers the source of $source $version, the version installed here;" >&2
        local built
        built=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package} ${source:Package}\n' |
                awk -v source="$source" '$1 == "ii" && $3 == source { printf " %s", $2 }')
        echo "upgrade it (apt-get install --only-upgrade$built) and try again." >&2
        exit 1
    fi
    mv "$apt/unpack/$source"-*/ "$dir"
    echo "$version" > "$dir/.debian-version"
}

build_web() {
    rm -rf build-web/apt
    debian_source libfreetype6 build-web/freetype-source
    debian_source libgif7 build-web/giflib-source
    rm -rf build-web/apt
    # Debian's emscripten finds its JavaScript optimizer's parser (acorn)
    # among Debian's node modules.
    export NODE_PATH=/usr/share/nodejs
    # Debian's Python, which has Debian's fonttools.
    emcmake cmake -S web -B build-web -DCMAKE_BUILD_TYPE=Release \
        -DPython3_EXECUTABLE=/usr/bin/python3 \
        -DFREETYPE_SOURCE_DIR="$PWD/build-web/freetype-source" \
        -DGIFLIB_SOURCE_DIR="$PWD/build-web/giflib-source" \
        -DNATIVE_TOOLS="$PWD/build/bin" -DSITE_DIR="$PWD/build/web" "$@" >/dev/null
    cmake --build build-web -j "$(nproc)"
}
