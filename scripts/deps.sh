# Installs the Debian packages the project needs, when any is missing. Sourced by the scripts.
ZELVAT_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev libpugixml-dev libxml2-dev libxslt1-dev libicu-dev libnetcdf-dev libxxhash-dev
  qt6-base-dev qt6-translations-l10n libgl-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core chromium chromium-headless-shell poppler-utils nlohmann-json3-dev python3-jsonschema
)

ensure_deps() {
  local missing=()
  for p in "${ZELVAT_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [[ $(id -u) -ne 0 ]] && sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}
