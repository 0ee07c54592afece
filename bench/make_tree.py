#!/usr/bin/env python3
"""Makes the benchmark tree: about 200,000 files in about 2,000 folders, with varied sizes and dates,
names holding spaces and non-ASCII letters, and a few symbolic links (to files, to folders, dangling).

Sizes are set by truncating, so the tree takes little room on the disk. The same seed gives the same tree.

usage: make_tree.py TREE [--files-per-folder N] [--top N] [--mid N] [--leaf N]
"""
import argparse
import os
import random
import sys

WORDS = ["report", "Übersicht", "été", "naïve café", "Ørsted", "ñandú", "résumé final", "photo",
         "notes", "daten", "Ελληνικά", "日本語", "kopia zapasowa", "draft 2", "ÆØÅ", "plain"]
EXTS = [".txt", ".jpg", ".pdf", ".tar.gz", ".c", ".html", "", ".mp3", ".xml", ".JPG"]


def name(rng, i):
    return f"{rng.choice(WORDS)} {i:05d}{rng.choice(EXTS)}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("tree")
    ap.add_argument("--files-per-folder", type=int, default=100)
    ap.add_argument("--top", type=int, default=20)
    ap.add_argument("--mid", type=int, default=10)
    ap.add_argument("--leaf", type=int, default=10)
    a = ap.parse_args()

    rng = random.Random(20091203)
    root = os.path.abspath(a.tree)
    os.makedirs(root, exist_ok=True)
    if os.listdir(root):
        sys.exit(f"{root} is not empty")
    folders = files = links = 0
    base_time = 1_100_000_000  # 2004
    leaves = []
    for t in range(a.top):
        top = os.path.join(root, f"Top {t:02d} {rng.choice(WORDS)}")
        os.mkdir(top)
        folders += 1
        for m in range(a.mid):
            mid = os.path.join(top, f"mid-{m} {rng.choice(WORDS)}")
            os.mkdir(mid)
            folders += 1
            for l in range(a.leaf):
                leaf = os.path.join(mid, f"leaf {l} {rng.choice(WORDS)}")
                os.mkdir(leaf)
                folders += 1
                leaves.append(leaf)
                for i in range(a.files_per_folder):
                    p = os.path.join(leaf, name(rng, i))
                    with open(p, "wb"):
                        pass
                    size = int(rng.paretovariate(1.2) * 800) if rng.random() < 0.97 else 0
                    if size:
                        os.truncate(p, min(size, 1 << 34))
                    t_mod = base_time + rng.randrange(0, 600_000_000)
                    os.utime(p, (t_mod, t_mod))
                    files += 1
    # A few links: to files, to folders elsewhere in the tree, and dangling ones.
    for k in range(60):
        leaf = rng.choice(leaves)
        target_leaf = rng.choice(leaves)
        kind = k % 3
        p = os.path.join(leaf, f"link {k}")
        if kind == 0:
            target = os.path.join(target_leaf, sorted(os.listdir(target_leaf))[0])
        elif kind == 1:
            target = target_leaf
        else:
            target = os.path.join(target_leaf, "does not exist")
        os.symlink(target, p)
        links += 1
    print(f"{root}: {folders} folders, {files} files, {links} links")


if __name__ == "__main__":
    main()
