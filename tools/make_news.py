#!/usr/bin/env python3
"""Writes a large news source for the benchmark: many topics of German text
with umlauts, highlight markers and some long lines, CR LF, CP437."""
import random
import sys

target = int(sys.argv[2]) * 1024 * 1024
path = sys.argv[1]
rng = random.Random(1994)
words = ("Mailbox Sysop Download Upload Datei Nachricht Brett Grüße Übertragung "
         "größer Änderung schön Öffnungszeit Straße Modem 14400 28800 Baud ZMODEM "
         "Version 2.10 neu alt heute morgen Wochenende @_wichtig@_ Hinweis: (bitte) "
         "Festplatte 540 MB, Netzwerk-Knoten #1 Fido 2:2446/1234 Preis: 5,- DM").split()
topic = 0
with open(path, "wb") as out:
    written = 0
    while written < target:
        topic += 1
        lines = [f"{topic % 28 + 1}.{topic % 12 + 1}.94", f"Neuigkeit Nummer {topic}: Änderungen", ""]
        for _ in range(rng.randint(5, 40)):
            n = rng.choice((6, 10, 14, 40)) if rng.random() < 0.1 else rng.randint(3, 12)
            lines.append(" ".join(rng.choice(words) for _ in range(n)))
        lines.append("/***/")
        chunk = ("\r\n".join(lines) + "\r\n").encode("cp437")
        out.write(chunk)
        written += len(chunk)
