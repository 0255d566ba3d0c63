# What the Ardour tests share, sourced by their runners after they set
# `here` (this folder), `work` (the work folder), `step_timeout` and `label`
# (the prefix of their failure lines).

# A fresh work folder, where Ardour's settings, caches and the plug-in's own
# files stay; its sub-folders `$@` are made too.
ardour_fresh_work() {
  rm -rf "$work"
  mkdir -p "$work/home" "$work/config"
  local sub
  for sub in "$@"; do mkdir -p "$work/$sub"; done
  export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/home/.cache"
  export LD_LIBRARY_PATH=/usr/lib/ardour7${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
  session="$work/session"
  values="$work/values.txt"
}

# Runs one of this folder's Lua scripts headless with the plug-in's
# whereabouts as its first argument, then the session and the values file.
# Ardour prints its own chatter; the test's lines and any failure are kept.
run_lua() {
  local log="$work/$1.log"
  if ! timeout "$step_timeout" ardour7-lua "$here/$1.lua" "$2" "$session" "$values" >"$log" 2>&1; then
    cat "$log"
    echo "$label: FAILED: $1"
    exit 1
  fi
  grep -E '^ardour' "$log" || true
}
