#!/usr/bin/env python3
"""Checks that the developer's guide cites only what the tree holds, and that
no source file grows past 800 lines.

    check-guide.py [<source root>]

Reads docs/hacking.md and every README.md below a folder of the tree (not
the root's), and takes each backticked span outside fenced blocks:

- a path: a span without spaces that holds a "/" or ends in a source
  extension (.cpp .h .sh .py .js .g .cmake .xslt .md). It must name a file
  or folder of the tree, relative to the root or to the README's own folder,
  or a file or folder of that stem (`shared/widgets/screen_fit` for
  screen_fit.h and .cpp). A bare file name (`typed_char.h`) must be a file of
  that name somewhere in the tree. Spans with a pattern or a placeholder
  (`<`, `*`, `{`, `$`, `...`, `=`), spans of the install tree, the build folders,
  the user's folders and Qt resources (`kernel/...`, `modules/...`,
  `users/...`, `build...`, `install...`, `/...`, `~...`, `:/...`) are not
  paths of the tree and are passed over.
- a code name: an identifier, optionally qualified with "::" and ending in
  "()" (`CStepwellMainFrame::OnCopyData`, `shared::KeepOnScreen`,
  `loadGuide()`, `CTaskReceiver`). Its last part must occur as a word in the
  tree's code (C++, CMake, Python, shell, JavaScript, grammar; for bare
  words also the data files: element names, language keys). For `A::b`,
  "A::b" must be written so in the code (a definition, a call) or b must be
  in a file that declares the class, struct, enum or namespace A, so a member
  cited under the wrong class fails.

Then it lists the tracked *.cpp, *.h, *.sh and CMakeLists.txt (git ls-files,
with the files not yet added that git does not ignore; without git, every
such file under the root but the build and install folders) and names each
one past 800 lines.

It prints how many paths and names it checked and fails (exit 1) when it
checked none or when anything is missing or too long, naming each.
"""

import os
import re
import subprocess
import sys

MAX_LINES = 800
SOURCE_EXTENSIONS = (".cpp", ".h", ".sh", ".py", ".js", ".g", ".cmake", ".xslt", ".md")
CODE_EXTENSIONS = (".cpp", ".h", ".c", ".sh", ".py", ".js", ".g", ".cmake", ".in")
DATA_EXTENSIONS = (".xml", ".xslt", ".lng", ".htm", ".txt", ".clew", ".xcch", ".xccl")
NOT_TREE_PREFIXES = ("kernel/", "modules/", "users/", "build", "install", "/", "~", ":/", "$")
PLACEHOLDERS = ("<", ">", "*", "{", "}", "$", "...", "\\", "%", "=")
SKIPPED_FOLDERS = {".git", "node_modules"}

SPAN = re.compile(r"`([^`\n]+)`")
NAME = re.compile(r"^~?[A-Za-z_][A-Za-z0-9_]*(?:::~?[A-Za-z_][A-Za-z0-9_]*)*(?:\(\))?$")
WORD = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
QUALIFIED = re.compile(r"([A-Za-z_][A-Za-z0-9_]*)\s*::\s*~?([A-Za-z_][A-Za-z0-9_]*)")
DECLARED = re.compile(r"\b(?:class|struct|union|enum|namespace)\s+(?:class\s+|struct\s+)?"
                      r"(?:[A-Za-z_][A-Za-z0-9_]*::)*([A-Za-z_][A-Za-z0-9_]*)")


def tree_files(root):
    """Every file of the tree, as paths relative to the root."""
    try:
        out = subprocess.run(["git", "-C", root, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                             capture_output=True, check=True).stdout.decode("utf-8", "replace")
        files = [f for f in out.split("\0") if f]
        if files:
            return files, True
    except (OSError, subprocess.CalledProcessError):
        pass
    files = []
    for folder, dirs, names in os.walk(root):
        rel = os.path.relpath(folder, root)
        # Build and install folders are not the tree's.
        dirs[:] = [d for d in dirs if d not in SKIPPED_FOLDERS
                   and not (rel == "." and (d.startswith("build") or d.startswith("install")))]
        for name in names:
            files.append(os.path.normpath(os.path.join(rel, name)))
    return files, False


def read_text(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return ""


class Tree:
    def __init__(self, root):
        self.root = root
        self.files, self.from_git = tree_files(root)
        self.file_set = set(self.files)
        self.folders = set()
        self.stems = set()
        self.basenames = set()
        for f in self.files:
            parts = f.split("/")
            for i in range(1, len(parts)):
                self.folders.add("/".join(parts[:i]))
            self.stems.add(os.path.splitext(f)[0])
            self.basenames.add(parts[-1])
        self.code_words = {}   # word -> files of code holding it
        self.qualified = set()  # (A, b) written as A::b in the code
        self.declaring = {}    # A -> files declaring the class, struct, enum or namespace A
        self.data_words = set()
        for f in self.files:
            name = os.path.basename(f)
            if name == "CMakeLists.txt" or f.endswith(CODE_EXTENSIONS):
                text = read_text(os.path.join(root, f))
                for w in set(WORD.findall(text)):
                    self.code_words.setdefault(w, set()).add(f)
                self.qualified.update(QUALIFIED.findall(text))
                for declared in set(DECLARED.findall(text)):
                    self.declaring.setdefault(declared, set()).add(f)
            elif f.endswith(DATA_EXTENSIONS):
                self.data_words.update(WORD.findall(read_text(os.path.join(root, f))))

    def has_path(self, path):
        path = os.path.normpath(path)
        return path in self.file_set or path in self.folders or path in self.stems


def is_path(span):
    if " " in span:
        return False
    return "/" in span or span.endswith(SOURCE_EXTENSIONS)


def tree_path(span):
    """The span as a path of the tree, or None when it is not one."""
    if span.startswith(NOT_TREE_PREFIXES) or any(p in span for p in PLACEHOLDERS):
        return None
    if span.startswith("http:") or span.startswith("https:") or span.startswith("file:"):
        return None
    return span.split(":")[0]


def check_path(tree, path, doc_folder):
    if "/" not in path:
        return path in tree.basenames
    path = path.rstrip("/")
    if tree.has_path(path):
        return True
    return doc_folder != "" and tree.has_path(os.path.join(doc_folder, path))


def check_name(tree, span):
    parts = span.removesuffix("()").split("::")
    member = parts[-1].lstrip("~")
    holders = tree.code_words.get(member, set())
    if len(parts) == 1:
        return bool(holders) or member in tree.data_words
    # A::b: written so in the code (a definition, a call), or b in a file
    # that declares A (an inline member, a namespace's function).
    owner = parts[-2].lstrip("~")
    return (owner, member) in tree.qualified or bool(holders & tree.declaring.get(owner, set()))


def guide_documents(tree):
    docs = ["docs/hacking.md"] if "docs/hacking.md" in tree.file_set else []
    docs += sorted(f for f in tree.files if f.endswith("/README.md"))
    return docs


def check_guide(tree):
    missing = []
    paths = names = 0
    docs = guide_documents(tree)
    for doc in docs:
        doc_folder = "" if doc.startswith("docs/") else os.path.dirname(doc)
        fenced = False
        for number, line in enumerate(read_text(os.path.join(tree.root, doc)).splitlines(), 1):
            if line.lstrip().startswith("```"):
                fenced = not fenced
                continue
            if fenced:
                continue
            for span in (s.strip() for s in SPAN.findall(line)):
                where = f"{doc}:{number}"
                if is_path(span):
                    path = tree_path(span)
                    if path is None:
                        continue
                    paths += 1
                    if not check_path(tree, path, doc_folder):
                        missing.append(f"{where}: no path `{span}` in the tree")
                elif NAME.match(span):
                    names += 1
                    if not check_name(tree, span):
                        missing.append(f"{where}: no name `{span}` in the tree's sources")
    return docs, paths, names, missing


def long_files(tree):
    found = []
    for f in tree.files:
        name = os.path.basename(f)
        if not (name == "CMakeLists.txt" or f.endswith((".cpp", ".h", ".sh"))):
            continue
        try:
            with open(os.path.join(tree.root, f), "rb") as handle:
                lines = handle.read().count(b"\n")
        except OSError:
            continue
        if lines > MAX_LINES:
            found.append((f, lines))
    return sorted(found)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    tree = Tree(root)
    docs, paths, names, missing = check_guide(tree)
    print(f"check-guide: {len(docs)} documents, {paths} paths and {names} names checked"
          f" ({'git ls-files' if tree.from_git else 'the folders'} of {root})")
    failed = False
    if paths == 0 or names == 0:
        print("check-guide: FAILED: no path or no name checked (no guide found?)")
        failed = True
    for m in missing:
        print(m)
    if missing:
        print(f"check-guide: FAILED: {len(missing)} cited paths or names are not in the tree")
        failed = True
    too_long = long_files(tree)
    for f, lines in too_long:
        print(f"{f}: {lines} lines, past {MAX_LINES}")
    if too_long:
        print(f"check-guide: FAILED: {len(too_long)} source files pass {MAX_LINES} lines")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
