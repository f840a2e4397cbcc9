#!/usr/bin/env python3
"""Writes the diagnostic event texts "DIAGDEF.TXT" of the three language packs.

One line per event class: the class key (the event id with its second
nibble cleared, 4 upper-case hexadecimal digits), two blanks, the template.
In a template "\\n" starts a new line, "\\t" is a tab and "%wlhkk" a field:
bits l to h of the entry's word w (word 1 is the entry's bytes 2 and 3, the
first of them the low byte), kind kk: 02 a mode name (strings 11000 + n),
04 a number of three digits, FE a signed word, FF a word in hexadecimal
(big-endian words for FE and FF). Run from the repository root.
"""
import pathlib

# event id: (German, English, French); the key is the id with its second nibble cleared
EVENTS = [
    ("1381", ("Anforderung manueller Neustart", "Request for a manual warm restart",
              "Demande de redémarrage manuel")),
    ("2521", ("BCD-Wandlungsfehler\\n\\tOB %10704", "BCD conversion error\\n\\tOB %10704",
              "Erreur de conversion DCB\\n\\tOB %10704")),
    ("2522", ("Bereichslängenfehler beim Lesen\\n\\tAdresse %302FF", "Area length error when reading\\n\\tAddress %302FF",
              "Erreur de longueur de zone en lecture\\n\\tAdresse %302FF")),
    ("2523", ("Bereichslängenfehler beim Schreiben\\n\\tAdresse %302FF",
              "Area length error when writing\\n\\tAddress %302FF",
              "Erreur de longueur de zone en écriture\\n\\tAdresse %302FF")),
    ("2942", ("Peripheriezugriffsfehler beim Lesen\\n\\tAdresse %302FF", "I/O access error when reading\\n\\tAddress %302FF",
              "Erreur d'accès périphérie en lecture\\n\\tAdresse %302FF")),
    ("2943", ("Peripheriezugriffsfehler beim Schreiben\\n\\tAdresse %302FF",
              "I/O access error when writing\\n\\tAddress %302FF",
              "Erreur d'accès périphérie en écriture\\n\\tAdresse %302FF")),
    ("3501", ("Zykluszeitüberschreitung\\n\\tZykluszeit %202FE ms", "Cycle time exceeded\\n\\tCycle time %202FE ms",
              "Temps de cycle dépassé\\n\\tTemps de cycle %202FE ms")),
    ("4300", ("Netz-Ein gepuffert", "Backed-up power on", "Mise sous tension sauvegardée")),
    ("4301", ("Betriebszustandsübergang von STOP nach ANLAUF\\n\\tvorher: %18F02\\n\\tgewünscht: %10702",
              "Mode transition from STOP to STARTUP\\n\\tprevious: %18F02\\n\\trequested: %10702",
              "Passage de l'état ARRET à DEMARRAGE\\n\\tavant : %18F02\\n\\tdemandé : %10702")),
    ("4302", ("Betriebszustandsübergang von ANLAUF nach RUN", "Mode transition from STARTUP to RUN",
              "Passage de l'état DEMARRAGE à MARCHE")),
    ("4303", ("STOP durch Betätigung des Betriebsartenschalters", "STOP caused by the mode selector",
              "ARRET par le commutateur de mode")),
    ("4304", ("STOP durch PG-STOP-Bedienung", "STOP caused by a programming device STOP",
              "ARRET par une commande de la console")),
    ("4305", ("HALT: Haltepunkt erreicht", "HOLD: breakpoint reached", "ATTENTE : point d'arrêt atteint")),
    ("4306", ("HALT: Haltepunkt verlassen", "HOLD: breakpoint exited", "ATTENTE : point d'arrêt quitté")),
    ("4307", ("Urlöschen durch PG-Bedienung gestartet", "Memory reset started by the programming device",
              "Effacement général lancé par la console")),
    ("4308", ("Urlöschen durch Schalterbetätigung gestartet", "Memory reset started by the mode selector",
              "Effacement général lancé par le commutateur")),
    ("4309", ("Urlöschen automatisch (Netz-Ein ungepuffert)", "Memory reset started automatically (power on not backed up)",
              "Effacement général automatique (mise sous tension non sauvegardée)")),
    ("4520", ("DEFEKT: STOP nicht möglich", "DEFECTIVE: STOP not possible", "DEFAUT : ARRET impossible")),
    ("4562", ("STOP durch Programmierfehler (OB nicht geladen)\\n\\tOB %10704",
              "STOP caused by a programming error (OB not loaded)\\n\\tOB %10704",
              "ARRET sur erreur de programmation (OB non chargé)\\n\\tOB %10704")),
    ("4563", ("STOP durch Peripheriezugriffsfehler (OB nicht geladen)", "STOP caused by an I/O access error (OB not loaded)",
              "ARRET sur erreur d'accès périphérie (OB non chargé)")),
    ("4568", ("STOP durch Zeitfehler", "STOP caused by a time error", "ARRET sur erreur de temps")),
]

# Strings 11000 + n: the operating modes the fields of kind 02 name.
MODES = [
    (0, ("-", "-", "-")),
    (1, ("STOP (Aktualisierung)", "STOP (update)", "ARRET (mise à jour)")),
    (2, ("STOP (Urlöschen)", "STOP (memory reset)", "ARRET (effacement)")),
    (3, ("STOP (Selbstinitialisierung)", "STOP (self initialisation)", "ARRET (auto-initialisation)")),
    (4, ("STOP (intern)", "STOP (internal)", "ARRET (interne)")),
    (5, ("ANLAUF (Kaltstart)", "STARTUP (cold restart)", "DEMARRAGE (à froid)")),
    (6, ("ANLAUF (Neustart)", "STARTUP (warm restart)", "DEMARRAGE (à chaud)")),
    (7, ("ANLAUF (Wiederanlauf)", "STARTUP (hot restart)", "DEMARRAGE (reprise)")),
    (8, ("RUN", "RUN", "MARCHE")),
]

PACKS = (("tarlonger.pack", 0), ("tarloneng.pack", 1), ("tarlonfra.pack", 2))


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    for pack, lang in PACKS:
        lines = ["; Diagnostic events: class key, two blanks, template. Written by scripts/diagdef/make_diagdef.py.\n"]
        for event, texts in EVENTS:
            key = f"{int(event, 16) & 0xF0FF:04X}"
            lines.append(f"{key}  {texts[lang]}\n")
        (root / "resources" / pack / "text" / "DIAGDEF.TXT").write_text("".join(lines), encoding="utf-8")
        strings = ["# Diagnostic buffer: the operating modes named by its fields."]
        for n, texts in MODES:
            strings.append(f"{11000 + n}\t{texts[lang]}")
        (root / "resources" / pack / "strings-frame-diagnostics.txt").write_text("\n".join(strings) + "\n",
                                                                                  encoding="utf-8")


if __name__ == "__main__":
    main()
