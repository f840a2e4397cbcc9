#!/usr/bin/env python3
"""Writes the function-key tables "FKTDEF.TXT" of the three language packs.

One line per key, 8 keys per level, levels 0 to 57 in order:
    defined,action,flags,"caption9",
action: 0 or above switches the bar to that level, -2 ends the program,
-1 is the key's own command, decided by the active view (or the frame)
from the pair (level, key). flags: 1 not while an online status job runs.
Captions are exactly nine characters (Windows-1252), padded with blanks.

Run from the repository root: scripts/fktdef/make_fktdef.py
"""
import pathlib

A = -1  # the key's own command
X = -2  # end the program
ONLINE = 1

# Captions per language: (German, English, French).
C = {
    "blocks": ("Bausteine", "Blocks", "Blocs"),
    "plc": ("AG-Funkt.", "PLC", "Automate"),
    "test": ("Test", "Test", "Test"),
    "online": ("Online", "Online", "En ligne"),
    "block": ("Baustein", "Block", "Bloc"),
    "files": ("Dateien", "Files", "Fichiers"),
    "end": ("Ende", "Exit", "Fin"),
    "start": ("Start", "Start", "Début"),
    "about": ("Info", "About", "À propos"),
    "copy": ("Kopieren", "Copy", "Copier"),
    "delete": ("Löschen", "Delete", "Effacer"),
    "back": ("Zurück", "Back", "Retour"),
    "memory": ("Speicher", "Memory", "Mémoire"),
    "areas": ("Bereiche", "Areas", "Zones"),
    "plcinfo": ("AG-Info", "PLC info", "Info aut."),
    "status": ("Status", "Status", "État"),
    "stack": ("USTACK", "I-stack", "Pile int"),
    "run": ("Neustart", "Run", "Marche"),
    "stop": ("Stop", "Stop", "Arrêt"),
    "compress": ("Kompr.", "Compress", "Compress."),
    "logger": ("Rekorder", "Logger", "Enregist."),
    "stattab": ("Stat.Tab.", "Stat.tab.", "Tab.état"),
    "force": ("Steuern", "Force", "Forçage"),
    "open": ("Öffnen", "Open", "Ouvrir"),
    "saveas": ("Speich.u.", "Save as", "Enr.sous"),
    "more": ("Weiter", "More", "Suite"),
    "edit": ("Ändern", "Edit", "Modifier"),
    "symbols": ("Symbolik", "Symbols", "Mnémon."),
    "search": ("Suchen", "Search", "Chercher"),
    "find": ("Finden", "Find", "Trouver"),
    "xref": ("Querverw.", "Xref", "Réf.crois"),
    "address": ("Adressen", "Address", "Adresses"),
    "operand": ("Operand", "Operand", "Opérande"),
    "stl": ("AWL", "STL", "LIST"),
    "fbd": ("FUP", "FBD", "LOG"),
    "lad": ("KOP", "LAD", "CONT"),
    "quit": ("Beenden", "Quit", "Quitter"),
    "save": ("Speichern", "Save", "Enreg."),
    "saveclose": ("Speich.+E", "Save+quit", "Enr.+fin"),
    "title": ("NW-Titel", "NW title", "Titre rés"),
    "elements": ("Elemente", "Elements", "Eléments"),
    "goto": ("Gehe zu", "Go to", "Aller à"),
    "close": ("Schließen", "Close", "Fermer"),
    "first": ("Von Anf.", "From top", "Du début"),
    "next": ("Weiter", "Next", "Suivant"),
    "and": ("UND", "AND", "ET"),
    "or": ("ODER", "OR", "OU"),
    "assign": ("Zuweisung", "Assign", "Affect."),
    "sr": ("SR-Glied", "SR", "Bascule"),
    "no": ("Schließer", "NO cont.", "Contact F"),
    "nc": ("Öffner", "NC cont.", "Contact O"),
    "coil": ("Spule", "Coil", "Bobine"),
    "timers": ("Zeiten", "Timers", "Tempo."),
    "counters": ("Zähler", "Counters", "Compteurs"),
    "compare": ("Vergleich", "Compare", "Comparer"),
    "math": ("Arithm.", "Math", "Arithm."),
    "shift": ("Schieben", "Shift", "Décaler"),
    "timer": ("Zeit", "Timer", "Tempo"),
    "counter": ("Zähler", "Counter", "Compteur"),
    "replace": ("Ersetzen", "Replace", "Remplacer"),
    "insovr": ("Einf/Übr", "Ins/Ovr", "Ins/Rfp"),
    "line": ("Zeile", "Line", "Ligne"),
    "selstart": ("Anfang", "Start", "Début"),
    "selend": ("Ende", "End", "Fin"),
    "paste": ("Einfügen", "Paste", "Coller"),
    "cut": ("Ausschn.", "Cut", "Couper"),
    "top": ("Oben", "Top", "Haut"),
    "bottom": ("Unten", "Bottom", "Bas"),
    "number": ("Nummer", "Number", "Numéro"),
    "comment": ("Kommentar", "Comment", "Comment."),
    "clip": ("Ablage", "Clipboard", "Presse-p."),
}


def key(caption, action, flags=0):
    return (caption, action, flags)


def level(*keys):
    keys = list(keys) + [None] * (8 - len(keys))
    assert len(keys) == 8
    return keys


# 58 levels, key F1 first.
LEVELS = {
    0: level(None, None, None, None, None, None, key("about", A)),
    1: level(key("blocks", 2), key("plc", 3), key("test", 4), key("online", 8), key("block", 10),
             key("files", A), key("end", X), key("start", A)),
    2: level(key("copy", A), key("delete", A), None, None, None, key("files", A), None, key("back", 1)),
    3: level(key("memory", A, ONLINE), key("areas", A, ONLINE), key("plcinfo", A, ONLINE),
             key("status", A, ONLINE), key("stack", A, ONLINE), None, None, key("back", 1)),
    4: level(key("run", A, ONLINE), key("stop", A, ONLINE), key("compress", A, ONLINE), key("logger", 5),
             key("force", 5), key("stattab", A), None, key("back", 1)),
    5: level(key("open", A), key("saveas", A), key("more", 6), key("edit", A), None, key("status", A, ONLINE),
             None, key("back", 4)),
    6: level(key("open", A), key("saveas", A), key("more", 7), key("edit", A), None, key("status", A, ONLINE),
             None, key("back", 5)),
    7: level(key("open", A), key("saveas", A), key("more", 5), key("edit", A), None, key("status", A, ONLINE),
             None, key("back", 5)),
    8: level(key("block", 9), None, key("status", A, ONLINE), None, None, None, None, key("back", 1)),
    9: level(None, key("open", A), None, None, None, None, None, key("back", 1)),
    10: level(key("open", A), None, None, None, None, None, None, key("back", 1)),
    11: level(key("back", 12), None, None, None, None, key("saveclose", A), None, key("quit", A)),
    12: level(key("symbols", A), key("search", 21), key("find", A), key("xref", 15), key("address", A),
              key("operand", A), key("lad", A), key("end", 11)),
    13: level(key("symbols", A), key("xref", 16), key("search", 22), key("elements", 24), key("address", A),
              key("title", A), key("stl", A), key("end", 11)),
    14: level(key("symbols", A), key("xref", 17), key("find", A), key("elements", 25), key("address", A),
              key("title", A), key("fbd", A), key("end", 11)),
    15: level(key("xref", A), key("operand", A), None, None, None, None, None, key("back", 12)),
    16: level(key("xref", A), key("operand", A), None, None, None, None, None, key("back", 13)),
    17: level(key("xref", A), key("operand", A), None, None, None, None, None, key("back", 14)),
    18: level(None, key("goto", A), None, None, None, None, None, key("close", A)),
    19: level(None, key("goto", A), None, None, None, None, None, key("close", A)),
    20: level(None, key("goto", A), None, None, None, None, None, key("close", A)),
    21: level(None, key("first", A), key("next", A), None, None, None, None, key("back", 12)),
    22: level(None, key("first", A), key("next", A), None, None, None, None, key("back", 13)),
    23: level(None, key("first", A), key("next", A), None, None, None, None, key("back", 14)),
    24: level(key("and", A), key("or", A), key("assign", A), key("sr", A), key("timers", 26),
              key("counters", 28), key("compare", 30), key("math", 32)),
    25: level(key("no", A), key("nc", A), key("coil", A), key("sr", A), key("timers", 27),
              key("counters", 29), key("compare", 31), key("math", 33)),
    26: level(key("timer", A), key("counter", A), None, None, None, None, None, key("back", 24)),
    27: level(key("timer", A), key("counter", A), None, None, None, None, None, key("back", 25)),
    28: level(key("counter", A), key("counter", A), key("counter", A), key("counter", A), key("counter", A),
              None, None, key("back", 24)),
    29: level(key("counter", A), key("counter", A), key("counter", A), key("counter", A), key("counter", A),
              None, None, key("back", 25)),
    30: level(key("compare", A), key("compare", A), None, None, None, None, None, key("back", 24)),
    31: level(key("compare", A), key("compare", A), None, None, None, None, None, key("back", 25)),
    32: level(key("math", A), key("math", A), key("math", A), key("shift", A), key("shift", A),
              key("shift", A), None, key("back", 24)),
    33: level(key("math", A), key("math", A), key("math", A), key("shift", A), key("shift", A),
              key("shift", A), None, key("back", 25)),
    35: level(key("clip", 36), key("paste", 40), key("cut", 41), key("find", A), key("replace", A),
              key("close", A), key("save", A), key("insovr", A)),
    36: level(key("line", A), None, key("selstart", A), key("selend", A), None, None, None, key("back", 35)),
    40: level(key("paste", A), None, key("clip", A), None, None, None, None, key("back", 35)),
    41: level(key("line", A), None, key("selstart", A), key("selend", A), None, None, None, key("back", 35)),
    42: level(key("find", A), key("find", A), key("search", A), key("search", A), key("goto", A),
              key("top", A), key("bottom", A), key("back", 35)),
    50: level(None, None, None, None, None, None, None, key("end", X)),
    51: level(None, key("search", 21), None, key("xref", 15), None, key("fbd", A), key("lad", A), key("end", 11)),
    52: level(None, None, None, None, None, key("stop", A), None, None),
    53: level(key("xref", A), key("blocks", A), key("plcinfo", A), key("status", A), None, key("files", A),
              None, key("start", A)),
    54: level(key("copy", A), key("delete", A), None, None, None, key("files", A), None, key("back", 53)),
    55: level(key("number", A), key("comment", A), key("paste", A), None, None, key("saveclose", A), None,
              key("back", 12)),
}

PACKS = (("tarlonger.pack", 0), ("tarloneng.pack", 1), ("tarlonfra.pack", 2))
HEADER = (
    "; Function-key bar: 58 levels of 8 keys (F1 to F8), one line per key.\n"
    "; defined, action, flags (hex), \"caption\" (exactly 9 characters),\n"
    "; action: level to switch to, -2 end of the program, -1 the key's own command;\n"
    "; flags: 1 not while an online status job runs. Written by scripts/fktdef/make_fktdef.py.\n"
)


def caption_text(name, lang):
    text = C[name][lang]
    assert len(text.encode("cp1252")) <= 9, text
    return text.ljust(9)


def write(root, pack, lang):
    lines = [HEADER]
    for n in range(58):
        keys = LEVELS.get(n, [None] * 8)
        lines.append(f"; level {n}\n")
        for k in keys:
            if k is None:
                lines.append('0,0,0,"         ",\n')
            else:
                name, action, flags = k
                lines.append(f'1,{action},{flags:x},"{caption_text(name, lang)}",\n')
    out = root / "resources" / pack / "text" / "FKTDEF.TXT"
    out.write_text("".join(lines), encoding="utf-8")


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    for pack, lang in PACKS:
        write(root, pack, lang)


if __name__ == "__main__":
    main()
