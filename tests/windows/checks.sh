# The result lines of the Windows end-to-end scripts. A script that sources this defines
# explain_failure, which prints what a failed check is to be read with.
passed=0
failed=0

# check NAME COMMAND...: one result line, a pass when COMMAND succeeds.
check() {
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "PASS $name"
    return 0
  fi
  failed=$((failed + 1))
  echo "FAIL $name"
  explain_failure
  return 1
}
