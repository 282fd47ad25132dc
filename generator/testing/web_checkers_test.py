#!/usr/bin/python3
"""kx-news's web files read by the programs that readers and browsers use:
the feed by feedparser and against RFC 4287's required elements, the page
by the Nu Html Checker and drawn by headless Chromium. Run by ctest with
the paths of kx-news, java, vnu.jar and chromium."""
import html
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

import feedparser

KX_NEWS, JAVA, VNU_JAR, CHROMIUM = sys.argv[1:5]
ATOM = "{http://www.w3.org/2005/Atom}"
RFC3339 = re.compile(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d)$")
TITLE = '<script>alert(1)</script> & "Quotes"'

CONFIG = ("ATOMFILENAME=news.xml\r\nHTMLFILENAME=news.html\r\n"
          "FEEDURL=https://bbs.example.org/news.xml\r\nBOARDNAME=Die Box\r\n")
NEWS = ("12.11.94\r\n" + TITLE + "\r\nAb heute gibt es @_neue Spiele@_ f\u00fcr "
        "\u00c4rger \u2500 \u00d6l.\r\n\r\nZweiter Absatz.\r\n/***/\r\n"
        "18.11.94\r\nWartung\r\nAm Samstag ist die Mailbox offline.\r\n")


# The sixteen colours of the page's style rules.
PALETTE = ["#000", "#a00", "#0a0", "#a50", "#00a", "#a0a", "#0aa", "#aaa",
           "#555", "#f55", "#5f5", "#ff5", "#55f", "#f5f", "#5ff", "#fff"]


def rgb(colour):
    return "rgb(%d, %d, %d)" % tuple(int(c, 16) * 17 for c in colour[1:])


def screen_colours(ansi):
    """Each character that News.Ans shows, as a caller's terminal colours
    it: (character, foreground, background), read apart from the page's
    making. The closing prompt, which the page leaves out, is dropped."""
    ansi = ansi[:ansi.rindex(b"\r\n", 0, len(ansi) - 2) + 2]
    shown = []
    fg, bold, bg, reverse = 7, False, 0, False
    column = 0
    for m in re.finditer(rb"\x1b\[([0-9;]*)([@-~])|\x1b.|([^\x1b]+)", ansi, re.S):
        if m.group(3) is not None:
            for c in m.group(3).decode("cp437"):
                if c in "\r\n":
                    column = 0 if c == "\n" else column
                    continue
                # Rows of 80 columns; a tab to the next stop on the row.
                n = 1
                if c == "\t":
                    c, n = " ", min(8 - column % 8, 80 - column)
                for _ in range(n):
                    if column == 80:
                        column = 0
                    column += 1
                    f, b = (bg, fg) if reverse else (fg + (8 if bold else 0), bg)
                    shown.append((c, rgb(PALETTE[f]), rgb(PALETTE[b])))
        elif m.group(2) == b"m":
            for p in (m.group(1) or b"0").split(b";"):
                p = int(p or 0)
                if p == 0:
                    fg, bold, bg, reverse = 7, False, 0, False
                elif p in (1, 22):
                    bold = p == 1
                elif p in (7, 27):
                    reverse = p == 7
                elif 30 <= p <= 37:
                    fg = p - 30
                elif 40 <= p <= 47:
                    bg = p - 40
    return shown


def chromium_dom(chromium, tmp, page, probe):
    """The DOM of page as headless Chromium leaves it with probe, a script
    of the test's own, run at its end."""
    probe_page = os.path.join(tmp, "probe.html")
    with open(probe_page, "w", encoding="utf-8") as f:
        f.write(page.replace("</body>", probe + "</body>"))
    flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update",
             "--disable-sync", "--user-data-dir=" + os.path.join(tmp, "profile")]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        flags.append("--no-sandbox")
    done = subprocess.run([chromium, *flags, "--dump-dom", "file://" + probe_page],
                          capture_output=True, text=True, timeout=120)
    if done.returncode != 0:
        raise AssertionError(done.stderr[-2000:])
    found = re.search(r'<output id="seen">(.*?)</output>', done.stdout, re.S)
    if found is None:
        raise AssertionError(done.stdout[-2000:])
    return json.loads(html.unescape(found.group(1)))


class Board:
    def __init__(self, folder, news=NEWS, config=CONFIG, charset="cp437"):
        self.folder = folder
        os.makedirs(folder, exist_ok=True)
        extra = "ZEICHENSATZ=UTF-8\r\n" if charset == "utf-8" else ""
        with open(os.path.join(folder, "KX-News.CFG"), "wb") as f:
            f.write((config + extra).encode(charset))
        self.write_news(news, charset)

    def write_news(self, news, charset="cp437"):
        with open(os.path.join(self.folder, "news.txt"), "wb") as f:
            f.write(news.encode(charset))

    def run(self):
        done = subprocess.run([KX_NEWS], cwd=self.folder, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, timeout=60)
        if done.returncode != 0:
            raise AssertionError(f"kx-news exited {done.returncode}: {done.stderr!r}")

    def read(self, name):
        with open(os.path.join(self.folder, name), "rb") as f:
            return f.read()


class WebFiles(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="kx-web-")
        self.board = Board(os.path.join(self.tmp, "board"))
        self.board.run()

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def entries(self):
        feed = feedparser.parse(self.board.read("news.xml"))
        self.assertFalse(feed.bozo, feed.get("bozo_exception"))
        return [(e.id, e.title, e.updated) for e in feed.entries]

    def test_feed_is_read_by_feedparser_and_has_the_required_elements(self):
        data = self.board.read("news.xml")
        feed = feedparser.parse(data)
        self.assertFalse(feed.bozo, feed.get("bozo_exception"))
        self.assertEqual(feed.version, "atom10")
        self.assertEqual(feed.feed.title, "Die Box - News")
        self.assertEqual(feed.entries[0].title, TITLE)
        self.assertIn("<em>neue Spiele</em>", feed.entries[0].content[0].value)
        self.assertIn("\u00c4rger \u2500 \u00d6l", feed.entries[0].content[0].value)

        root = ET.fromstring(data)
        self.assertEqual(root.tag, ATOM + "feed")
        for name in ("id", "title", "updated"):
            self.assertEqual(len(root.findall(ATOM + name)), 1, name)
        self.assertTrue(RFC3339.match(root.find(ATOM + "updated").text))
        self.assertIsNotNone(root.find(f"{ATOM}author/{ATOM}name"))
        self.assertEqual([l.get("href") for l in root.findall(ATOM + "link")
                          if l.get("rel") == "self"], ["https://bbs.example.org/news.xml"])
        entries = root.findall(ATOM + "entry")
        self.assertEqual(len(entries), 2)
        for entry in entries:
            for name in ("id", "title", "updated"):
                self.assertEqual(len(entry.findall(ATOM + name)), 1, name)
            self.assertTrue(RFC3339.match(entry.find(ATOM + "updated").text))
            self.assertTrue(RFC3339.match(entry.find(ATOM + "published").text))
            content = entry.find(ATOM + "content")
            self.assertEqual(content.get("type"), "xhtml")
            self.assertEqual(len(content), 1)  # one xhtml:div

    def test_ids_stay_an_edit_moves_its_updated_alone_a_new_topic_adds_one(self):
        first = self.entries()
        self.board.run()
        self.assertEqual(self.entries(), first)
        self.board.write_news(NEWS.replace("offline", "nicht erreichbar"))
        # The feed's times are whole seconds.
        subprocess.run(["sleep", "1.1"], check=True)
        self.board.run()
        edited = self.entries()
        self.assertEqual([e[0] for e in edited], [e[0] for e in first])
        self.assertEqual(edited[0][2], first[0][2])
        self.assertGreater(edited[1][2], first[1][2])
        self.board.write_news("1.12.94\r\nNeu\r\nText\r\n/***/\r\n" +
                              NEWS.replace("offline", "nicht erreichbar"))
        self.board.run()
        added = self.entries()
        self.assertEqual(len(added), 3)
        self.assertNotIn(added[0][0], [e[0] for e in edited])
        self.assertEqual(added[1:], edited)

    def assert_nu_html_checker_passes(self, board):
        page = os.path.join(board.folder, "news.html")
        done = subprocess.run([JAVA, "-jar", VNU_JAR, "--Werror", page], capture_output=True,
                              text=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stderr.strip(), "")

    def test_page_passes_the_nu_html_checker(self):
        self.assert_nu_html_checker_passes(self.board)

    def test_page_drawn_by_chromium_shows_the_colours_and_the_title_as_text(self):
        # A copy with a script of the test's own that reports what Chromium
        # made of the page: the page itself has none.
        page = self.board.read("news.html").decode("utf-8")
        self.assertNotIn("<script", page)
        probe = """<script>
const spans = [...document.querySelectorAll('.kx-news span')];
const find = (t) => spans.find((s) => s.textContent.includes(t));
const seen = {frame: getComputedStyle(find('\\u250c')).color,
  title: getComputedStyle(find('Quotes')).color, text: find('Quotes').textContent,
  background: getComputedStyle(document.querySelector('.kx-news')).backgroundColor,
  font: getComputedStyle(document.querySelector('.kx-news')).fontFamily};
const out = document.createElement('output'); out.id = 'seen';
out.textContent = JSON.stringify(seen); document.body.append(out);
</script>"""
        seen = chromium_dom(CHROMIUM, self.tmp, page, probe)
        self.assertEqual(seen["frame"], "rgb(85, 85, 255)")   # News.Ans's bright blue
        self.assertEqual(seen["title"], "rgb(255, 255, 85)")  # TOPICFARBE's bright yellow
        self.assertEqual(seen["text"], TITLE)
        self.assertEqual(seen["background"], "rgb(0, 0, 0)")
        self.assertIn("DejaVu Sans Mono", seen["font"])

    def test_chromium_draws_every_character_in_the_colours_of_news_ans(self):
        # Coloured by character class, with the sysop's own sequences
        # (a background, reverse, a background left in force into the next
        # topic), highlights, a tab and a line longer than a row.
        news = ("12.11.94\r\nNeue Version 2.10 ist da!\r\n"
                "Die @_Mailbox@_ ist ab 20 Uhr offline.\r\n"
                "\u00dcber F\u00fc\u00dfe: \x1b[44m blau \x1b[7m umgekehrt \x1b[0m grau\r\n"
                "Preis:\t5,- DM  " + "Ab" * 60 + "\r\n"
                "Hinten \x1b[42m gr\u00fcn\r\n/***/\r\n"
                "13.11.94\r\nZweites Thema\r\nText  mit  Leerzeichen \r\n")
        board = Board(os.path.join(self.tmp, "coloured"), news=news,
                      config=CONFIG + "COLOR=ON\r\n")
        board.run()
        probe = """<script>
const walker = document.createTreeWalker(document.querySelector('.kx-news'),
  NodeFilter.SHOW_TEXT);
const background = (e) => {
  for (; e; e = e.parentElement) {
    const b = getComputedStyle(e).backgroundColor;
    if (b !== 'rgba(0, 0, 0, 0)') return b;
  }
  return 'rgb(0, 0, 0)';
};
const seen = [];
for (let n = walker.nextNode(); n; n = walker.nextNode())
  seen.push([n.data, getComputedStyle(n.parentElement).color, background(n.parentElement)]);
const out = document.createElement('output'); out.id = 'seen';
out.textContent = JSON.stringify(seen); document.body.append(out);
</script>"""
        nodes = chromium_dom(CHROMIUM, self.tmp, board.read("news.html").decode("utf-8"), probe)
        drawn = [(c, fg, bg) for text, fg, bg in nodes for c in text if c != "\n"]
        expected = screen_colours(board.read("News.Ans"))
        self.assertEqual("".join(c for c, _, _ in drawn), "".join(c for c, _, _ in expected))
        for i, (got, wanted) in enumerate(zip(drawn, expected)):
            # A space shows its background alone.
            if got[0] == " ":
                self.assertEqual(got[2], wanted[2], i)
            else:
                self.assertEqual(got, wanted, i)
        self.assert_nu_html_checker_passes(board)

    def test_utf8_and_cp437_sources_give_the_same_page_and_feed(self):
        utf8 = Board(os.path.join(self.tmp, "utf8"), charset="utf-8")
        utf8.run()
        # Both runs' times may differ by a second: the state carries them.
        shutil.copy(os.path.join(self.board.folder, "KX-Feed.DAT"), utf8.folder)
        utf8.run()
        self.assertEqual(utf8.read("news.html"), self.board.read("news.html"))
        self.assertEqual(utf8.read("news.xml"), self.board.read("news.xml"))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
