# Sourced by the package checks, which define fail MESSAGE.
# check_answers RUNNER ROW...: runs each row's program with its arguments through
# `RUNNER PROGRAM ARGUMENTS...` and checks its exit status and that the stream (out or err)
# holds the line. A row is "program|arguments|status|stream|line"; the arguments are words.
check_answers() {
  local runner="$1" output row program arguments status stream line seen
  shift
  output="$(mktemp -d "${TMPDIR:-/tmp}/kestrow-answers.XXXXXX")"
  for row in "$@"; do
    IFS='|' read -r program arguments status stream line <<<"$row"
    # Split into words, but not globbed: "/?" is an argument, not a pattern.
    set +e -f
    # shellcheck disable=SC2086
    "$runner" "$program" $arguments >"$output/stdout" 2>"$output/stderr" </dev/null
    seen=$?
    set -e +f
    [ "$seen" = "$status" ] ||
      fail "$program $arguments exits with $seen, not $status: $(cat "$output/stderr")"
    tr -d '\r' <"$output/std$stream" | grep -qxF -- "$line" ||
      fail "$program $arguments does not print \"$line\" to std$stream: $(cat "$output/std$stream")"
  done
  rm -rf "$output"
}
