# Shell functions (sourced, not run) that fetch Debian source packages through an apt setup
# kept in a folder of our own: the machine's apt configuration is neither read nor changed.
#   sources_init DIR        lists for bookworm and trixie under DIR/apt
#   source_version PKG SUITE  prints the archive's version of a source package
#   source_fetch PKG SUITE DEST  downloads the package's files into DEST
# and zxing_options, the zxing-cpp build options that the Linux and the Windows builds share, so
# that both programs read codes alike, and imgui_defines, the Dear ImGui defines they share (and
# hand on to the program through imgui.pc, so that library and program agree).

zxing_options=(-DZXING_READERS=ON -DZXING_WRITERS=OFF -DZXING_EXAMPLES=OFF
  -DZXING_BLACKBOX_TESTS=OFF -DZXING_UNIT_TESTS=OFF -DZXING_PYTHON_MODULE=OFF -DZXING_C_API=OFF
  -DZXING_DEPENDENCIES=LOCAL)

# 32-bit ImWchar: text boxes keep characters beyond U+FFFF (emoji) instead of U+FFFD.
imgui_defines=(-DIMGUI_USE_WCHAR32)

sources_apt_options() {
  local apt=$sources_dir/apt
  echo -o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=/nonexistent" \
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" \
    -o "Dir::State::status=$apt/status" -o "APT::Sandbox::User=root" -o "Debug::NoLocking=1"
}

sources_init() {
  sources_dir=$1
  local apt=$sources_dir/apt
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
  : >"$apt/status"
  cat >"$apt/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian trixie main
LIST
  # shellcheck disable=SC2046
  apt-get $(sources_apt_options) -qq update
}

source_version() {
  # shellcheck disable=SC2046
  apt-get $(sources_apt_options) -qq source --print-uris "$1/$2" |
    awk '{print $2}' | sed -n "s/^$1_\(.*\)\.dsc\$/\1/p"
}

source_fetch() {
  local package=$1 suite=$2 dest=$3
  mkdir -p "$dest"
  # A missing Debian patch tarball makes apt exit non-zero though the upstream tarball came.
  # shellcheck disable=SC2046
  (cd "$dest" && apt-get $(sources_apt_options) -qq source --download-only "$package/$suite" \
    >/dev/null 2>&1) || true
  ls "$dest"/*.orig.tar.* >/dev/null 2>&1 || {
    echo "could not download the source package $package ($suite)" >&2
    return 1
  }
}
