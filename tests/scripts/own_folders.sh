# shellcheck shell=bash
# Sourced by what the suite runs: gives the shell that sources it, and all it
# starts, folders of its own inside <folder>, so that nothing of the account
# it runs under (a till's store, settings, caches) is read or written: HOME,
# the XDG folders inside it as an account has them, the runtime folder, and
# <folder> itself as the temporary folder. It pins the locale and the fonts
# the suite measures against too, as the test main does for a test program
# run alone (tests/support/test_main.cpp says why).
#   . tests/scripts/own_folders.sh <folder>
ownFolder=$1
mkdir -p "$ownFolder/home/.local/share" "$ownFolder/home/.config" "$ownFolder/home/.cache" \
  "$ownFolder/home/.local/state" "$ownFolder/run"
chmod 700 "$ownFolder" "$ownFolder/home" "$ownFolder/run"
export HOME="$ownFolder/home"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" \
  XDG_STATE_HOME="$HOME/.local/state" XDG_RUNTIME_DIR="$ownFolder/run" TMPDIR="$ownFolder"
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset LANGUAGE FC_LANG FONTCONFIG_PATH FONTCONFIG_SYSROOT
FONTCONFIG_FILE="$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/fonts.conf"
export FONTCONFIG_FILE
unset ownFolder
