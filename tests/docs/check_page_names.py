#!/usr/bin/python3
"""Checks that what a documentation page names is in the source tree.

A page that walks through the code goes stale as soon as a file moves or a
class is renamed. This script reads a Markdown page and reports, for the tree
at --root:

  * paths with a slash: a folder (written with a trailing slash) must be a
    folder, a file (last part with an extension) must exist; `*` globs must
    match something;
  * bare file names with a source extension (CRyWindow.h, qvet.map, or a
    glob such as *Tests.cmake) must match the name of some file in the tree;
  * class names of the library's naming scheme (CRy..., IRy..., BRy...) must
    be declared as a class, struct or namespace, and `Class::member` must be defined
    out of line or named in the file that declares the class;
  * any other identifier in backticks must occur as a word in the sources.

Paths that start after a slash or a placeholder (/usr/bin/..., <build>/...)
and slash-separated words without an extension (build/x86_64) are not
source paths and are left alone.

Exit status 0 when everything was found, 1 otherwise. With --expect-missing
(once per name) the status is 0 only when exactly the listed names are
missing: the check of the checker itself.
"""

import argparse
import fnmatch
import glob
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".cpp", ".inc", ".cmake", ".in", ".py", ".sh", ".map", ".txt")
BARE_FILE_EXTENSIONS = "h|cpp|inc|cmake|md|py|sh|map|txt|in"

PATH_TOKEN = re.compile(r"(?<![\w./<>:-])([\w.*-]+(?:/[\w.*-]+)+/?)")
BARE_FILE = re.compile(r"(?<![\w./<>*-])([\w*-]+(?:\.[\w-]+)*\.(?:%s))(?![\w/.])" % BARE_FILE_EXTENSIONS)
LIBRARY_CLASS = re.compile(r"(?<![\w])((?:[A-Z]\w*::)*)([CIB]Ry[A-Z]\w*)(?:::(\w+))?")
BACKTICKED = re.compile(r"`([^`\n]+)`")
IDENTIFIER = re.compile(r"^[A-Za-z_]\w*(?:::[A-Za-z_]\w*)*$")
WORD = re.compile(r"\w+")
# A class, struct or namespace that is declared, not only forward-declared.
DECLARATION = re.compile(r"\b(?:class|struct|namespace)\s+(\w+)\b(?!\s*;)")


def source_files(root):
    """Every file of the tree, skipping build folders and git's own."""
    files = []
    for entry in sorted(os.listdir(root)):
        if entry.startswith("build") or entry == ".git":
            continue
        full = os.path.join(root, entry)
        if os.path.isfile(full):
            files.append(full)
            continue
        for folder, subfolders, names in os.walk(full):
            subfolders[:] = [s for s in subfolders if s != ".git"]
            files.extend(os.path.join(folder, name) for name in names)
    return files


class Tree:
    def __init__(self, root):
        self.root = root
        self.files = source_files(root)
        self.basenames = {os.path.basename(f) for f in self.files}
        self.texts = {}
        for f in self.files:
            if f.endswith(SOURCE_SUFFIXES) and "/docs/" not in f.replace(os.sep, "/"):
                with open(f, encoding="utf-8", errors="replace") as handle:
                    self.texts[f] = handle.read()
        self.all_text = "\n".join(self.texts.values())
        self.words = set(WORD.findall(self.all_text))
        self.file_words = {f: set(WORD.findall(text)) for f, text in self.texts.items()}
        self.declared = {}
        for f, text in self.texts.items():
            for name in DECLARATION.findall(text):
                self.declared.setdefault(name, []).append(f)

    def has_path(self, path):
        path = path[2:] if path.startswith("./") else path
        matches = glob.glob(os.path.join(self.root, path.rstrip("/")))
        if path.endswith("/"):
            return any(os.path.isdir(m) for m in matches)
        return any(os.path.exists(m) for m in matches)

    def declaring_files(self, name):
        return self.declared.get(name, [])

    def has_member(self, name, member, declaring):
        if (name + "::" + member) in self.all_text:
            return True
        return any(member in self.file_words[f] for f in declaring)

    def has_word(self, word):
        return word in self.words


def missing_names(page_text, tree):
    missing = []

    def note(name):
        if name not in missing:
            missing.append(name)

    for token in PATH_TOKEN.findall(page_text):
        token = token.rstrip(".")
        last = token.rstrip("/").rsplit("/", 1)[-1]
        is_folder = token.endswith("/")
        is_file = re.search(r"\.[A-Za-z]\w*$", last) is not None
        if (is_folder or is_file) and not tree.has_path(token):
            note(token)

    for name in BARE_FILE.findall(page_text):
        if not fnmatch.filter(tree.basenames, name):
            note(name)

    # Class names inside the paths and file names checked above are not
    # checked again as classes.
    words = BARE_FILE.sub(" ", PATH_TOKEN.sub(" ", page_text))
    for _, name, member in LIBRARY_CLASS.findall(words):
        declaring = tree.declaring_files(name)
        if not declaring:
            note(name)
        elif member and not tree.has_member(name, member, declaring):
            note(name + "::" + member)

    for quoted in BACKTICKED.findall(words):
        quoted = quoted.strip()
        if not IDENTIFIER.match(quoted) or LIBRARY_CLASS.search(quoted):
            continue
        for word in quoted.split("::"):
            if not tree.has_word(word):
                note(quoted)
                break
    return missing


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the source tree")
    parser.add_argument("--expect-missing", action="append", default=None, metavar="NAME",
                        help="pass only when exactly these names are missing (repeatable)")
    parser.add_argument("pages", nargs="+")
    args = parser.parse_args()

    tree = Tree(args.root)
    missing = []
    for page in args.pages:
        with open(page, encoding="utf-8") as handle:
            for name in missing_names(handle.read(), tree):
                print("%s: names %s, which is not in the source tree" % (page, name))
                missing.append(name)

    if args.expect_missing is not None:
        expected = sorted(set(args.expect_missing))
        if sorted(set(missing)) != expected:
            print("expected exactly these to be missing: %s" % ", ".join(expected))
            return 1
        return 0
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
