#!/usr/bin/env bash
# A mutation run: a seeded sample of one-line changes to the product code
# (app/ io/ fail/ machine/ as committed), each built and run against the test
# command in scratch copies side by side, never in this tree or its builds.
# Prints each mutant as killed, survived or not built, then the survivors
# with their file, line and change.
#   scripts/mutants.sh [BUILD]      (make mutants)
# MUTANTS (24) and SEED (14) choose the sample; WORKERS (3) the scratch copies;
# COMMIT (HEAD) the code.
# BUILD only lends its DOSBox-X install (emulators-node) to the copies.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
lend=${1:-build}
case $lend in /*) ;; *) lend=$root/$lend ;; esac
count=${MUTANTS:-24}
seed=${SEED:-14}
workers=${WORKERS:-3}
jobs=$(( $(nproc) / workers )); [ "$jobs" -ge 1 ] || jobs=1
commit=$(git -C "$root" rev-parse "${COMMIT:-HEAD}")
work=$(mktemp -d "${TMPDIR:-/tmp}/outpost-mutants.XXXXXX")
trap 'rm -rf "$work"' EXIT

# -- the sample ---------------------------------------------------------------
cat > "$work/mutate.py" <<'PY'
"""Lists one-line mutants of the product code and applies one to a copy."""
import json, random, re, subprocess, sys

BINARY = [(" <= ", " < "), (" < ", " <= "), (" >= ", " > "), (" > ", " >= "), (" == ", " != "),
          (" != ", " == "), (" && ", " || "), (" || ", " && "), (" + ", " - "), (" - ", " + ")]
WORDS = [("true", "false"), ("false", "true")]
NUMBER = re.compile(r"(?<![\w.])(0[xX][0-9A-Fa-f]+|\d+)([uUlL]*)(?![\w.])")
STATEMENT = re.compile(r"^\s*(\(void\)\s*)?(?!return\b|break\b|continue\b|case\b|default\b|goto\b)"
                       r"(\+\+|--)?[A-Za-z_][\w]*((::|\.|->)[A-Za-z_]\w*)*(\[[^\]]*\])*\s*"
                       r"(\(|=(?!=)|\+=|-=|\|=|&=|\^=|<<=|>>=|\+\+|--|;)")
ENTRY = re.compile(r"^(\s*)([A-Za-z_]\w*),(\s*//.*)?$")


def code_of(line):
    """The line with comments, strings and characters blanked, so no change lands in them."""
    out, i, quote = [], 0, None
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\":
                out.append("  ")
                i += 2
                continue
            out.append(" " if c != quote else c)
            quote = None if c == quote else quote
        elif c in "\"'":
            quote = c
            out.append(c)
        elif line.startswith("//", i):
            break
        else:
            out.append(c)
        i += 1
    return "".join(out).ljust(len(line))


def number_changed(text):
    value = int(text, 16) if text[:2].lower() == "0x" else int(text)
    new = 0 if value == 1 else value + 1
    return (("0x%X" % new) if text[:2].lower() == "0x" else str(new))


def sites(path, lines):
    found = []
    in_comment = False
    for n, line in enumerate(lines, start=1):
        stripped = line.strip()
        if in_comment:
            in_comment = "*/" not in stripped
            continue
        if stripped.startswith("/*"):
            in_comment = "*/" not in stripped
            continue
        if (not stripped or stripped.startswith(("#", "//", "static_assert", "asm(", "\"", "namespace", "template"))
                or "__attribute__" in line or "alignas" in line):
            continue
        code = code_of(line)
        for old, new in BINARY:
            for m in re.finditer(re.escape(old), code):
                found.append((path, n, m.start(), old, new, f"{old.strip()} -> {new.strip()}"))
        for old, new in WORDS:
            for m in re.finditer(r"\b%s\b" % old, code):
                found.append((path, n, m.start(), old, new, f"{old} -> {new}"))
        for m in NUMBER.finditer(code):
            text = m.group(1)
            found.append((path, n, m.start(), text, number_changed(text), f"{text} -> {number_changed(text)}"))
        if STATEMENT.match(code) and code.rstrip().endswith(";") and "{" not in code and "}" not in code:
            found.append((path, n, 0, line, "", "statement deleted"))
        entry = ENTRY.match(line)
        if entry and n >= 2:
            before = ENTRY.match(lines[n - 2])
            if before and before.group(2) != entry.group(2):
                found.append((path, n, len(entry.group(1)), entry.group(2), before.group(2),
                              f"table entry {entry.group(2)} -> {before.group(2)} (the one before)"))
    return found


def listing(root, commit, count, seed):
    files = subprocess.run(["git", "-C", root, "ls-tree", "-r", "--name-only", commit, "app", "io", "fail", "machine"],
                           capture_output=True, text=True, check=True).stdout.split()
    every = []
    for path in sorted(f for f in files if f.endswith((".cpp", ".hpp"))):
        text = subprocess.run(["git", "-C", root, "show", f"{commit}:{path}"], capture_output=True, text=True,
                              check=True).stdout
        every += sites(path, text.split("\n"))
    chosen = sorted(random.Random(seed).sample(every, min(count, len(every))))
    for number, (path, line, column, old, new, change) in enumerate(chosen, start=1):
        print(json.dumps({"id": number, "path": path, "line": line, "column": column, "old": old, "new": new,
                          "change": change}))
    print(f"{len(every)} possible one-line changes, {len(chosen)} chosen with seed {seed}", file=sys.stderr)


def apply(tree, mutant):
    path = f"{tree}/{mutant['path']}"
    with open(path) as f:
        lines = f.read().split("\n")
    n, column, old, new = mutant["line"] - 1, mutant["column"], mutant["old"], mutant["new"]
    line = lines[n]
    if mutant["change"] == "statement deleted":
        lines[n] = ""
    else:
        assert line[column:column + len(old)] == old, (line, old)
        lines[n] = line[:column] + new + line[column + len(old):]
    with open(path, "w") as f:
        f.write("\n".join(lines))
    return line.strip(), lines[n].strip()


if __name__ == "__main__":
    if sys.argv[1] == "list":
        listing(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]))
    else:
        mutant = json.loads(sys.argv[3])
        before, after = apply(sys.argv[2], mutant)
        print(f"{mutant['id']}\t{mutant['path']}\t{mutant['line']}\t{mutant['change']}: {before}  =>  {after}")
PY
python3 "$work/mutate.py" list "$root" "$commit" "$count" "$seed" > "$work/sample"
total=$(wc -l < "$work/sample")
echo "mutants: $total of commit ${commit:0:12}, $workers scratch copies side by side, $jobs jobs each"

# -- the scratch copies, each with one configured build ----------------------------
prepare() {
  local copy=$1
  git clone -q --shared --no-checkout "$root" "$copy/tree"
  git -C "$copy/tree" checkout -q --detach "$commit"
  if [ -f "$lend/emulators-node/node_modules/emulators/package.json" ]; then
    mkdir -p "$copy/tree/build-mutants" && cp -r "$lend/emulators-node" "$copy/tree/build-mutants/"
  fi
  cmake -S "$copy/tree" -B "$copy/tree/build-mutants" -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$copy/configure.log" 2>&1 &&
    cmake --build "$copy/tree/build-mutants" -j "$jobs" > "$copy/build.log" 2>&1 &&
    "$copy/tree/scripts/install-emulators.sh" "$copy/tree/build-mutants" > "$copy/emulators.log" 2>&1
}

# The test command over one build: ctest, for a mutant stopping at the first failure.
run_tests() {
  local copy=$1 limit=$2 stop=${3:---stop-on-failure}
  (cd "$copy/tree/build-mutants" && timeout -k 10 "$limit" ctest -j "$jobs" $stop $exclude > "$copy/ctest.log" 2>&1)
}

first_failure() { grep -m1 -E '\*\*\*(Failed|Timeout|Exception)|\(Failed\)' "$1/ctest.log" | sed -E 's/.*Test +#[0-9]+: ([^ ]+).*/\1/; s/^[[:space:]]*[0-9]+ - ([^ ]+).*/\1/'; }

for w in $(seq 1 "$workers"); do
  mkdir -p "$work/copy$w"
  prepare "$work/copy$w" &
done
failed=0
for job in $(jobs -p); do wait "$job" || failed=1; done
if [ "$failed" = 1 ]; then
  for w in $(seq 1 "$workers"); do tail -n 20 "$work/copy$w"/*.log; done
  echo "mutants: a scratch copy did not build"; exit 1
fi

# The unchanged code once, for its time and for tests that fail without any change.
exclude=""
start=$(date +%s)
run_tests "$work/copy1" 1800 --output-on-failure || true
baseline=$(( $(date +%s) - start ))
broken=$(sed -n -E 's/^[[:space:]]*[0-9]+ - ([^ ]+) .*/\1/p' "$work/copy1/ctest.log" | sort -u)
if [ -n "$broken" ]; then
  echo "mutants: failing before any change, left out: $(echo $broken)"
  exclude="-E ^($(echo $broken | tr ' ' '|' | sed 's/\./\\./g'))\$"
fi
limit=$(( baseline * 4 + 60 ))
echo "mutants: the unchanged tests took ${baseline}s; a mutant's run is stopped after ${limit}s (killed)"

# -- the runs ---------------------------------------------------------------
worker() {
  local w=$1 copy=$work/copy$1 n=0
  while IFS= read -r mutant; do
    n=$((n + 1))
    [ $(( (n - 1) % workers + 1 )) = "$w" ] || continue
    local id path line change verdict by="" began=$(date +%s)
    IFS=$'\t' read -r id path line change < <(python3 "$work/mutate.py" apply "$copy/tree" "$mutant")
    if ! timeout -k 10 900 cmake --build "$copy/tree/build-mutants" -j "$jobs" > "$copy/mutant.log" 2>&1; then
      verdict="not built"
    elif run_tests "$copy" "$limit"; then
      verdict="survived"
    else
      [ $? = 124 ] && by="(timed out)" || by="(by $(first_failure "$copy"))"
      verdict="killed"
    fi
    git -C "$copy/tree" checkout -q -- "$path"
    printf '%s\t%s\t%s:%s\t%s\t%s\n' "$id" "$verdict" "$path" "$line" "$change" "$by" > "$work/result.$id"
    printf '[%2s/%s] %-9s %s:%s  %s %s (%ss)\n' "$id" "$total" "$verdict" "$path" "$line" "$change" "$by" \
      $(( $(date +%s) - began ))
  done < "$work/sample"
  # The copy as committed again, so its build is left as it was found.
  cmake --build "$copy/tree/build-mutants" -j "$jobs" > /dev/null 2>&1 || true
}

start=$(date +%s)
for w in $(seq 1 "$workers"); do worker "$w" & done
wait
elapsed=$(( $(date +%s) - start ))

cat "$work"/result.* | sort -n > "$work/results"
killed=$(awk -F'\t' '$2 == "killed"' "$work/results" | wc -l)
survived=$(awk -F'\t' '$2 == "survived"' "$work/results" | wc -l)
unbuilt=$(awk -F'\t' '$2 == "not built"' "$work/results" | wc -l)
echo
echo "mutants: $total in ${elapsed}s: $killed killed, $survived survived, $unbuilt not built"
if [ "$survived" -gt 0 ]; then
  echo "survivors (file:line  the line before  =>  after):"
  awk -F'\t' '$2 == "survived" { printf "  %s  %s\n", $3, $4 }' "$work/results"
fi
