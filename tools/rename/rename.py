#!/usr/bin/env python3
"""Renames the Qt/C++ names of the screens in one mechanical step.

usage: tools/rename/rename.py [--check] [--dry-run] BUILD_DIR

The names come from names.tsv beside this script. The files looked at are the project's
translation units and the project headers they include (from BUILD_DIR/compile_commands.json)
plus every file under src/, tests/, bench/, tools/, docs/, cmake/ and every CMakeLists.txt,
*.cmake, *.qss, *.qrc and *.md of the tree.

What changes, token-wise (never part of a longer identifier):
  - C++ identifiers in code and comments (class, member and local names), each within its scope;
  - object-name strings: a string literal whose whole content is the old name, or the old name
    followed only by digits, "_" and "%n" placeholders ("lblMM_%1", "txtIn%1_%2", "Label2_0");
  - style sheet selectors "#oldName" in string literals and *.qss files;
  - file names: git mv of <old>.h/<old>.cpp to <new>.h/<new>.cpp, and every mention of
    <old>.h/<old>.cpp (#include lines, CMakeLists.txt, documents);
  - the literal rewrites listed in names.tsv (where a name the user sees must stay).
String literals on lines matched by a "keep" rule are never touched: they hold what users,
stored files or the update server see.

Running it again changes nothing. --check changes nothing and lists what is left of the old
names (minus the "keep" lines), plus identifiers in the screens that still look like
form-designer names (lblX, imgX, Label1, ...), which names.tsv does not know yet.
"""

import argparse
import difflib
import json
import shutil
import os
import re
import shlex
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
CPP_EXT = {".cpp", ".h", ".hpp", ".cc", ".cxx", ".hxx", ".inl"}
TREE_DIRS = ("src", "tests", "bench", "tools", "docs", "cmake")
TREE_EXT = CPP_EXT | {".qss", ".qrc", ".md", ".cmake", ".txt", ".py", ".sh", ".in", ".json", ".html", ".css", ".js"}
IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
# Form-designer names: a type prefix and a capital, or a generic word and a number.
SUSPECT = re.compile(
    r"^(?:(?:lbl|img|pic|pcb|cmd|txt|chk|opt|Opt|cbo|lst|fra|tm|pb|wb|frm)[A-Z][A-Za-z0-9]*"
    r"|(?:Label|Picture|Image|Shape|VScroll|HScroll|Command|Text|Frame|Timer|WebBrowser)[0-9]+)$")


class Rules:
    def __init__(self, path):
        self.scopes = {"*": re.compile(r"")}
        self.files = []  # (old stem, new stem)
        self.classes = {}  # old -> new
        self.idents = []  # (old, new, scope regex, flags)
        self.names = []  # (old, new, scope regex)
        self.rewrites = []  # (scope regex, old text, new text)
        self.keeps = []  # (scope regex, line regex, reason)
        with open(path, encoding="utf-8") as f:
            for number, raw in enumerate(f, 1):
                line = raw.rstrip("\n")
                if not line.strip() or line.lstrip().startswith("#"):
                    continue
                cols = line.split("\t")
                kind = cols[0]
                try:
                    self._add(kind, cols[1:])
                except (IndexError, KeyError, re.error) as e:
                    sys.exit(f"{path}:{number}: bad rule ({e}): {line}")
        self.names.sort(key=lambda r: -len(r[0]))  # "Picture3_2" before "Picture3"

    def _scope(self, name):
        """A scope by its name, or written out as a regular expression."""
        return self.scopes[name] if name in self.scopes else re.compile(name)

    def _add(self, kind, c):
        unescape = lambda s: s.replace("\\n", "\n").replace("\\t", "\t")
        if kind == "scope":
            self.scopes[c[0]] = re.compile(c[1])
        elif kind == "file":
            self.files.append((c[0], c[1]))
        elif kind == "class":
            self.classes[c[0]] = c[1]
            self.idents.append((c[0], c[1], self._scope("*"), ""))
            if len(c) > 2 and c[2]:
                self.names.append((c[0], c[1], self._scope(c[2])))
        elif kind in ("ident", "name", "both"):
            scope = self._scope(c[2] if len(c) > 2 and c[2] else "*")
            if kind in ("ident", "both"):
                self.idents.append((c[0], c[1], scope, c[3] if len(c) > 3 else ""))
            if kind in ("name", "both"):
                self.names.append((c[0], c[1], scope))
        elif kind == "rewrite":
            self.rewrites.append((self._scope(c[0]), unescape(c[1]), unescape(c[2]), len(c) > 3 and c[3] == "all"))
        elif kind == "keep":
            self.keeps.append((self._scope(c[0]), re.compile(c[1]), c[2] if len(c) > 2 else ""))
        else:
            raise KeyError(kind)

    def scope_key(self, rel):
        """The path the scopes see: new file stems are written back to the old ones, so a
        scope written for frm_quiz.cpp still holds after the file became quiz_window.cpp."""
        d, b = os.path.split(rel)
        stem, ext = os.path.splitext(b)
        for old, new in self.files:
            if stem == new:
                stem = old
        return os.path.join(d, stem + ext)

    def for_file(self, rel):
        key = self.scope_key(rel)
        idents = {}
        for old, new, scope, flags in self.idents:
            if scope.search(key) and old not in idents:
                idents[old] = (new, flags)
        names = [(o, n) for o, n, s in self.names if s.search(key)]
        keeps = [k for s, k, _ in self.keeps if s.search(key)]
        rewrites = [(o, n, a) for s, o, n, a in self.rewrites if s.search(key)]
        return idents, names, keeps, rewrites


# ---- C++ lexing: code, comments and literals ------------------------------------------------

RAW_START = re.compile(r'(?:u8|u|U|L)?R"([^()\\\s]{0,16})\(')
STR_START = re.compile(r'(?:u8|u|U|L)?"')


def lex(text):
    """Splits C++ text into (kind, text) pieces: 'code', 'comment', 'string' (a literal with
    its quotes and prefix) and 'char'."""
    out = []
    i, n, start = 0, len(text), 0

    def flush(upto):
        if upto > start:
            out.append(("code", text[start:upto]))

    while i < n:
        c = text[i]
        if c == "/" and text.startswith("//", i):
            flush(i)
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(("comment", text[i:j]))
            i = start = j
        elif c == "/" and text.startswith("/*", i):
            flush(i)
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(("comment", text[i:j]))
            i = start = j
        elif c in "uULR\"" and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = RAW_START.match(text, i)
            if m:
                end = text.find(")" + m.group(1) + '"', m.end())
                end = n if end < 0 else end + len(m.group(1)) + 2
                flush(i)
                out.append(("string", text[i:end]))
                i = start = end
                continue
            m = STR_START.match(text, i)
            if m:
                j = m.end()
                while j < n and text[j] != '"' and text[j] != "\n":
                    j += 2 if text[j] == "\\" else 1
                flush(i)
                out.append(("string", text[i:j + 1]))
                i = start = j + 1
                continue
            i += 1
        elif c == "'" and not (i > 0 and (text[i - 1].isalnum() or text[i - 1] == "_")):
            j = i + 1
            while j < n and text[j] != "'" and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            flush(i)
            out.append(("char", text[i:j + 1]))
            i = start = j + 1
        else:
            i += 1
    flush(n)
    return out


def string_body(lit):
    """(prefix, body, suffix) of a string literal piece."""
    m = RAW_START.match(lit)
    if m:
        close = len(m.group(1)) + 2
        return lit[:m.end()], lit[m.end():len(lit) - close], lit[len(lit) - close:]
    q = lit.index('"')
    return lit[:q + 1], lit[q + 1:-1], lit[-1:]


NAME_SUFFIX = re.compile(r"^(?:[0-9_]|%[0-9])*$")


def rename_name(content, names):
    """The new object name for a string literal's content, or None."""
    for old, new in names:
        if content.startswith(old) and NAME_SUFFIX.match(content[len(old):]):
            return new + content[len(old):]
    return None


def rename_selectors(content, names):
    def sub(m):
        new = rename_name(m.group(1), names)
        return "#" + new if new is not None else m.group(0)
    return re.sub(r"#([A-Za-z_][A-Za-z0-9_%]*)", sub, content)


QUALIFIER = re.compile(r"([A-Za-z_][A-Za-z0-9_]*)?\s*::\s*$")


def rename_code(code, idents, classes, before):
    """Identifier tokens of a code piece. A member name qualified by anything but one of the
    renamed classes (QMessageBox::Cancel) is someone else's and stays."""
    changes = []

    def sub(m):
        tok = m.group(0)
        new, flags = idents.get(tok, (None, ""))
        if new is None:
            return tok
        if "nocall" in flags and re.match(r"\s*\(", code[m.end():]):
            return tok  # logic_.Percent(): a function of another class
        if tok not in classes:
            q = QUALIFIER.search((before + code[:m.start()])[-80:])
            if q and q.group(1) not in classes and q.group(1) not in classes.values():
                return tok
        changes.append((tok, new))
        return new

    return IDENT.sub(sub, code), changes


def rename_words(text, idents, names):
    """Comments and documents: whole identifier tokens, and tokens that are an object name
    with its index ("optIn7_", "lblMM_0")."""
    changes = []

    def sub(m):
        tok = m.group(0)
        line_start = text.rfind("\n", 0, m.start()) + 1
        quoted = text.count('"', line_start, m.start()) % 2 == 1
        # A quoted name in a comment ("lblMM_<i>") is an object name; else it is the member.
        new = None if quoted else idents.get(tok, (None,))[0]
        if new is None:
            new = rename_name(tok, names)
        if new is None and quoted:
            new = idents.get(tok, (None,))[0]
        if new is None or new == tok:
            return tok
        changes.append((tok, new))
        return new

    return IDENT.sub(sub, text), changes


def line_of(text, pos):
    s = text.rfind("\n", 0, pos) + 1
    e = text.find("\n", pos)
    return text[s:len(text) if e < 0 else e]


def kept(text, pos, length, keeps):
    """A literal at text[pos:pos+length] is kept when a keep pattern matches on its line over
    the literal (the pattern names the literal, so other names on the line still change)."""
    start = text.rfind("\n", 0, pos) + 1
    end = text.find("\n", pos)
    line = text[start:len(text) if end < 0 else end]
    a, b = pos - start, pos - start + length
    return any(m.start() < b and m.end() > a for k in keeps for m in k.finditer(line))


def process_cpp(text, rules, idents, names, keeps):
    pieces = lex(text)
    out, changes, pos = [], [], 0
    classes = rules.classes
    for kind, piece in pieces:
        if kind == "code":
            new, ch = rename_code(piece, idents, classes, "".join(out[-3:]))
        elif kind == "comment":
            new, ch = rename_words(piece, idents, names)
        elif kind == "string":
            new, ch = piece, []
            line = line_of(text, pos)
            if line.lstrip().startswith("#include"):
                pass  # include paths follow the file names
            elif not kept(text, pos, len(piece), keeps):
                prefix, body, suffix = string_body(piece)
                renamed = rename_name(body, names)
                if renamed is None:
                    renamed = rename_selectors(body, names)
                if renamed != body:
                    ch = [(body, renamed)] if len(body) < 60 else [("a style sheet", "its selectors")]
                    new = prefix + renamed + suffix
        else:
            new, ch = piece, []
        out.append(new)
        changes += ch
        pos += len(piece)
    return "".join(out), changes


def rename_file_mentions(text, files):
    changes = []
    for old, new in files:
        pattern = re.compile(r"(?<![A-Za-z0-9_])" + re.escape(old) + r"\.(h|cpp)(?![A-Za-z0-9_])")
        text, k = pattern.subn(lambda m: new + "." + m.group(1), text)
        if k:
            changes.append((f"{old}.h/.cpp", f"{new}.h/.cpp ({k}x)"))
    return text, changes


def apply_rewrites(rel, text, rewrites):
    """Literal edits, each once per file; one whose text is gone (and whose result is not
    there either) is reported, as the code around it changed and it needs a look."""
    changes = []
    for old, new, every in rewrites:
        if new in text and not (every and old in text):
            continue
        if old in text:
            text = text.replace(old, new, -1 if every else 1)
            changes.append(("rewrite", old.splitlines()[0][:60]))
        else:
            print(f"WARNING {rel}: rewrite not applied, text not found: {old.splitlines()[0][:70]!r}",
                  file=sys.stderr)
    return text, changes


def process(rel, text, rules, files_only=False):
    idents, names, keeps, rewrites = rules.for_file(rel)
    changes = []
    if files_only:
        return rename_file_mentions(text, rules.files)
    text, ch = apply_rewrites(rel, text, rewrites)
    changes += ch
    text, ch = rename_file_mentions(text, rules.files)
    changes += ch
    ext = os.path.splitext(rel)[1]
    if ext in CPP_EXT:
        text, ch = process_cpp(text, rules, idents, names, keeps)
    elif ext == ".qss":
        text2 = rename_selectors(text, names)
        ch = [("style sheet", "its selectors")] if text2 != text else []
        text = text2
    elif ext in {".md", ".txt", ".cmake"} or os.path.basename(rel) == "CMakeLists.txt":
        text, ch = rename_words(text, idents, [])
    else:
        ch = []
    return text, changes + ch


def format_changed_lines(path, before, after):
    """clang-format on the changed lines only (include order, lines grown past the column
    limit); the rest of the file keeps its form."""
    if os.path.splitext(path)[1] not in CPP_EXT or not shutil.which("clang-format"):
        return
    ranges = []
    matcher = difflib.SequenceMatcher(None, before.splitlines(), after.splitlines(), autojunk=False)
    for tag, _, _, j1, j2 in matcher.get_opcodes():
        if tag != "equal" and j2 > j1:
            ranges.append(f"--lines={j1 + 1}:{j2}")
    if ranges:
        subprocess.run(["clang-format", "-i", *ranges, path], check=True)


# ---- which files ----------------------------------------------------------------------------

def project_files(root, build):
    root = os.path.realpath(root)
    skip = {os.path.realpath(build), os.path.join(root, ".git"), HERE}
    found = set()
    db = os.path.join(build, "compile_commands.json")
    if not os.path.exists(db):
        sys.exit(f"{db} is missing: configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON")
    include_dirs = set()
    units = []
    for entry in json.load(open(db)):
        f = os.path.realpath(os.path.join(entry.get("directory", ""), entry["file"]))
        args = entry.get("arguments") or shlex.split(entry.get("command", ""))
        for i, a in enumerate(args):
            d = a[2:] if a.startswith("-I") and len(a) > 2 else (args[i + 1] if a in ("-I", "-iquote") and i + 1 < len(args) else None)
            if d:
                d = os.path.realpath(os.path.join(entry.get("directory", ""), d))
                if d.startswith(root + os.sep) and not any(d.startswith(s) for s in skip):
                    include_dirs.add(d)
        if f.startswith(root + os.sep) and not any(f.startswith(s + os.sep) for s in skip):
            units.append(f)
    queue = list(units)
    inc = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
    while queue:
        f = queue.pop()
        if f in found or not os.path.isfile(f):
            continue
        found.add(f)
        for name in inc.findall(open(f, encoding="utf-8", errors="replace").read()):
            for d in [os.path.dirname(f)] + sorted(include_dirs):
                cand = os.path.realpath(os.path.join(d, name))
                if os.path.isfile(cand) and cand.startswith(root + os.sep) and not any(cand.startswith(s + os.sep) for s in skip):
                    queue.append(cand)
                    break
    for top in TREE_DIRS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames[:] = [d for d in dirnames if os.path.realpath(os.path.join(dirpath, d)) not in skip]
            for fn in filenames:
                if os.path.splitext(fn)[1] in TREE_EXT or fn == "CMakeLists.txt":
                    found.add(os.path.realpath(os.path.join(dirpath, fn)))
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = [d for d in dirnames if not d.startswith(".") and os.path.realpath(os.path.join(dirpath, d)) not in skip]
        for fn in filenames:
            if fn == "CMakeLists.txt" or os.path.splitext(fn)[1] in {".qss", ".qrc", ".md", ".cmake"}:
                found.add(os.path.realpath(os.path.join(dirpath, fn)))
    return sorted(os.path.relpath(f, root) for f in found)


# ---- check ---------------------------------------------------------------------------------

def check(root, files, rules):
    """Old names anywhere, not only where a rule renames them: a file another change added
    since names.tsv was written shows up here."""
    left = []
    everywhere = {}
    for old, new, scope, flags in rules.idents:
        if "nocall" not in flags:  # generic words (Cancel, Percent) only count where renamed
            everywhere.setdefault(old, (new, flags))
    generic = {old for old, _, _, flags in rules.idents if "nocall" in flags}
    names_everywhere = {(o, n) for o, n, _ in rules.names if o not in generic}
    old_stems = {o for o, _ in rules.files}
    for rel in files:
        stem = os.path.splitext(os.path.basename(rel))[0]
        if stem in old_stems:
            left.append(f"{rel}: file not renamed")
        text = open(os.path.join(root, rel), encoding="utf-8", errors="replace").read()
        scoped, scoped_names, keeps, _ = rules.for_file(rel)
        idents = {**everywhere, **scoped}
        names = sorted(names_everywhere | set(scoped_names), key=lambda r: -len(r[0]))
        for old in old_stems:
            for m in re.finditer(r"(?<![A-Za-z0-9_])" + re.escape(old) + r"\.(h|cpp)\b", text):
                left.append(f"{rel}:{text.count(chr(10), 0, m.start()) + 1}: {m.group(0)}")
        ext = os.path.splitext(rel)[1]
        if ext not in CPP_EXT:
            if ext == ".qss":
                for m in re.finditer(r"#([A-Za-z_][A-Za-z0-9_]*)", text):
                    if rename_name(m.group(1), names) is not None:
                        left.append(f"{rel}:{text.count(chr(10), 0, m.start()) + 1}: #{m.group(1)}")
            continue
        pos = 0
        screen = any(rel.endswith(os.sep + n + e) or os.path.basename(rel) == n + e
                     for o, n in rules.files for e in (".h", ".cpp"))
        for kind, piece in lex(text):
            lineno = text.count("\n", 0, pos) + 1
            line = line_of(text, pos)
            is_kept = kind == "string" and kept(text, pos, len(piece), keeps)
            if kind in ("code", "comment"):
                for m in IDENT.finditer(piece):
                    tok = m.group(0)
                    if tok in idents and "nocall" in idents[tok][1] and re.match(r"\s*\(", piece[m.end():]):
                        continue
                    if tok in idents or (kind == "comment" and rename_name(tok, names) not in (None, tok)):
                        if kind == "code" and tok not in rules.classes:
                            q = QUALIFIER.search(piece[max(0, m.start() - 80):m.start()])
                            if q and q.group(1) not in rules.classes and q.group(1) not in rules.classes.values():
                                continue
                        left.append(f"{rel}:{text.count(chr(10), 0, pos + m.start()) + 1}: {tok}")
                    elif screen and kind == "code" and SUSPECT.match(tok):
                        left.append(f"{rel}:{text.count(chr(10), 0, pos + m.start()) + 1}: {tok} (not in names.tsv)")
            elif kind == "string" and not line.lstrip().startswith("#include"):
                body = string_body(piece)[1]
                mark = " (kept)" if is_kept else ""
                if rename_name(body, names) is not None or rename_selectors(body, names) != body:
                    left.append(f"{rel}:{lineno}: \"{body[:60]}\"{mark}")
                elif body in rules.classes:
                    left.append(f"{rel}:{lineno}: \"{body}\" (old class name){mark}")
            pos += len(piece)
    return left


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("build", help="build directory holding compile_commands.json")
    ap.add_argument("--root", default=None, help="source tree (default: the git top level)")
    ap.add_argument("--names", default=os.path.join(HERE, "names.tsv"))
    ap.add_argument("--check", action="store_true", help="change nothing; list old names left")
    ap.add_argument("--dry-run", action="store_true", help="change nothing; print what would change")
    ap.add_argument("--files-only", action="store_true",
                    help="only move the files and follow them in #include lines and CMake files: a first "
                         "commit git can follow as a pure rename")
    ap.add_argument("--no-format", action="store_true", help="leave changed lines as renamed (no clang-format)")
    a = ap.parse_args()
    started = time.monotonic()
    root = a.root or subprocess.run(["git", "rev-parse", "--show-toplevel"], capture_output=True, text=True,
                                    check=True).stdout.strip()
    rules = Rules(a.names)
    files = project_files(root, os.path.abspath(a.build))
    if a.check:
        left = check(root, files, rules)
        kept = [l for l in left if l.endswith("(kept)")]
        for l in left:
            print(l)
        print(f"{len(left) - len(kept)} old names left, {len(kept)} kept on purpose, {len(files)} files",
              file=sys.stderr)
        return 1 if len(left) > len(kept) else 0
    changed = 0
    for rel in files:
        path = os.path.join(root, rel)
        with open(path, encoding="utf-8", errors="surrogateescape") as f:
            text = f.read()
        new, changes = process(rel, text, rules, a.files_only)
        if new != text:
            changed += 1
            summary = {}
            for old, nw in changes:
                summary[(old, nw)] = summary.get((old, nw), 0) + 1
            print(f"{rel}: " + ", ".join(f"{o} -> {n}" + (f" x{c}" if c > 1 else "")
                                         for (o, n), c in summary.items()))
            if not a.dry_run:
                with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
                    f.write(new)
                if not a.no_format:
                    format_changed_lines(path, text, new)
    moved = 0
    for rel in files:
        d, b = os.path.split(rel)
        stem, ext = os.path.splitext(b)
        for old, new in rules.files:
            if stem == old and ext in (".h", ".cpp"):
                target = os.path.join(d, new + ext)
                print(f"git mv {rel} {target}")
                moved += 1
                if not a.dry_run:
                    subprocess.run(["git", "mv", rel, target], cwd=root, check=True)
    print(f"{changed} files changed, {moved} moved, {len(files)} looked at, "
          f"{time.monotonic() - started:.1f} s", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
