"""Pack the game's files for the browser (scripts/web) into scene packs.

The first pack holds what the first frame needs: every scene, prefab and
language file (text, small), the settings, the fonts, the art and sounds of the consent
form and the splash, and the pictures the game's code asks for by name. The rest
comes in packs fetched in the background in the order a player meets them
(menu, level selection, workshop, fuel station, then each level's rescue and
clinic); a file goes into the pack of the first scene that uses it, and a
scene loads once every pack it uses is in. A file no scene names goes into
the menu's pack, so nothing after the splash can miss it.

Writes OUT/pack-NAME-HASH.data (the files one after the other), OUT/packs.list
(those names, one a line) and OUT/packs.js:
`var rrPacks = {...}` (each pack's file, size and [path, offset, length]
list; each scene's packs; the wasm's size), followed by the page's loader (web/loader.js).

  python3 scripts/web-pack.py --assets assets --gen GEN --fonts DIR --src src --loader web/loader.js --wasm W --out OUT
"""
import argparse
import hashlib
import json
import os
import re
import sys

# Scenes by the order a player meets them; each group is one pack. Scenes of
# a level ("Level3", "12.Level3ClinicsScene") share their level's pack; any
# other scene gets one of its own, last.
GROUPS = [
    ("first", ["0.ConsentScene", "1.SplashScene"]),
    ("menu", ["2.MainMenuScene", "LoadingMenu"]),
    # The sleeping ambulance comes whenever the day's play time is up.
    ("sleep", ["SleepScene"]),
    ("levels", ["4.LevelSelection"]),
    ("workshop", ["5.AmbulanceWorkingScene"]),
    ("fuel", ["6.PetrolPumpScene"]),
]
FONTS = ["Andika-Regular.ttf", "Andika-Bold.ttf"]
FONT_DIR = "/usr/share/fonts/truetype/andika"


def fail(msg):
    print("web-pack: " + msg, file=sys.stderr)
    sys.exit(1)


def strings(node, out):
    """Every string value in a JSON tree."""
    if isinstance(node, str):
        out.add(node)
    elif isinstance(node, list):
        for v in node:
            strings(v, out)
    elif isinstance(node, dict):
        for v in node.values():
            strings(v, out)
    return out


def read_json(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        fail(f"{path}: {e}")


def main():
    ap = argparse.ArgumentParser()
    for a in ("assets", "gen", "fonts", "src", "loader", "wasm", "out"):
        ap.add_argument("--" + a, required=True)
    o = ap.parse_args()

    # What each name can mean: art "ui/play" (its PNG and small copy), sound "Call911".
    files_of = {}
    art = os.path.join(o.gen, "art")
    for dirpath, _, names in os.walk(art):
        for n in sorted(names):
            if not n.endswith(".png"):
                continue
            rel = os.path.relpath(os.path.join(dirpath, n), art)
            key = rel[: -len(".small.png")] if rel.endswith(".small.png") else rel[: -len(".png")]
            files_of.setdefault(key, []).append(("art/" + rel, os.path.join(art, rel)))
    # A spoken line is recorded once per language (sounds/CODE/NAME.ogg):
    # every language's recording goes where the line is first needed.
    snd = os.path.join(o.gen, "sounds")
    for dirpath, dirs, names in os.walk(snd):
        dirs.sort()
        for n in sorted(names):
            if n.endswith(".ogg") or n.endswith(".wav"):
                rel = os.path.relpath(os.path.join(dirpath, n), snd)
                files_of.setdefault(os.path.splitext(n)[0], []).append(("sounds/" + rel, os.path.join(dirpath, n)))
    if not files_of:
        fail(f"no art or sounds in {o.gen}")

    prefab_dir = os.path.join(o.assets, "prefabs")
    prefabs = {os.path.splitext(n)[0] for n in os.listdir(prefab_dir) if n.endswith(".json")}
    prefab_refs = {}

    def uses(text_set, seen):
        """Asset names reached from a set of strings, through the prefabs they name."""
        out = set()
        for s in text_set:
            if s in files_of:
                out.add(s)
            if s in prefabs and s not in seen:
                seen.add(s)
                if s not in prefab_refs:
                    prefab_refs[s] = strings(read_json(os.path.join(prefab_dir, s + ".json")), set())
                out |= uses(prefab_refs[s], seen)
        return out

    # What the code asks for by name (a prefab it makes, a sound it plays).
    literal = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
    code = set()
    for dirpath, _, names in os.walk(o.src):
        for n in names:
            if n.endswith((".cpp", ".h")):
                with open(os.path.join(dirpath, n), encoding="utf-8", errors="replace") as f:
                    code.update(literal.findall(f.read()))
    # Its pictures and prefabs go first (few and small); a sound it names
    # waits for the menu's pack (the sound service lists every clip by name,
    # and the consent form and splash play only what their scenes name).
    by_code = {k for k in uses(code, set()) if not any(r.startswith("sounds/") for r, _ in files_of[k])}

    scene_dir = os.path.join(o.assets, "scenes")
    scenes = sorted(os.path.splitext(n)[0] for n in os.listdir(scene_dir) if n.endswith(".json") and n != "index.json")
    group_of = {}
    order = [g for g, _ in GROUPS]
    for g, members in GROUPS:
        for s in members:
            group_of[s] = g
    for s in scenes:
        if s in group_of:
            continue
        m = re.search(r"Level(\d+)", s)
        g = f"level{m.group(1)}" if m else re.sub(r"[^A-Za-z0-9]+", "-", s).strip("-").lower()
        group_of[s] = g
    extra = sorted({group_of[s] for s in scenes} - set(order), key=lambda g: (not g.startswith("level"), g))
    order += extra
    need = {s: uses(strings(read_json(os.path.join(scene_dir, s + ".json")), set()), set()) for s in scenes}

    # Each name into the pack of the first scene in the order that uses it.
    pack_of = {}
    for key in by_code:
        pack_of[key] = "first"
    for g in order:
        for s in scenes:
            if group_of[s] == g:
                for key in need[s]:
                    pack_of.setdefault(key, g)
    for key in files_of:
        pack_of.setdefault(key, "menu")

    contents = {g: [] for g in order}  # (path in the page's file system, source)
    for rel in ("scenes", "prefabs", "lang"):
        d = os.path.join(o.assets, rel)
        for n in sorted(os.listdir(d)) if os.path.isdir(d) else []:
            if n.endswith(".json"):
                contents["first"].append((f"/assets/{rel}/{n}", os.path.join(d, n)))
    contents["first"].append(("/assets/config.json", os.path.join(o.assets, "config.json")))
    for n in FONTS:
        p = os.path.join(o.fonts, n)
        if not os.path.isfile(p):
            fail(f"the font {p} is missing")
        contents["first"].append((f"{FONT_DIR}/{n}", p))
    for key in sorted(files_of):
        for rel, src in files_of[key]:
            contents[pack_of[key]].append(("/assets/" + rel, src))

    os.makedirs(o.out, exist_ok=True)
    packs = {}
    for g in order:
        if not contents[g]:
            continue
        blob = bytearray()
        listing = []
        for path, src in contents[g]:
            with open(src, "rb") as f:
                data = f.read()
            listing.append([path, len(blob), len(data)])
            blob += data
        # The name carries the contents' hash: a new build never reuses a
        # name, so a page of the old build can still find its own packs.
        digest = hashlib.sha256(blob).hexdigest()[:12]
        name = f"pack-{g}-{digest}.data"
        with open(os.path.join(o.out, name), "wb") as f:
            f.write(blob)
        packs[g] = {"file": name, "size": len(blob), "hash": digest, "files": listing}
    manifest = {
        "order": [g for g in order if g in packs],
        "packs": packs,
        "scenes": {s: sorted({pack_of[k] for k in need[s]} | {"first"} | ({"menu"} if group_of[s] != "first" else set()),
                             key=order.index) for s in scenes},
        "wasm": os.path.getsize(o.wasm),
    }
    with open(o.loader, encoding="utf-8") as f:
        loader = f.read()
    with open(os.path.join(o.out, "packs.js"), "w", encoding="utf-8") as f:
        f.write("var rrPacks = " + json.dumps(manifest, separators=(",", ":")) + ";\n" + loader)
    with open(os.path.join(o.out, "packs.list"), "w", encoding="utf-8") as f:
        f.write("".join(packs[g]["file"] + "\n" for g in manifest["order"]))
    for g in manifest["order"]:
        print(f"  pack {g:<10} {packs[g]['size'] // 1024:6d} KiB, {len(packs[g]['files'])} files")


if __name__ == "__main__":
    main()
