#!/usr/bin/python3
"""Reads back the text of a PDF the service's text filter made from a report, and compares
it, page by page and line by line, with the report as the program laid it out.

Usage: pdf_pages.py PDF REPORT FONT WIDTH HEIGHT
  PDF     the printer's copy of the job
  REPORT  the report's bytes as a raw queue gets them (code page 437, CR LF, form feeds)
  FONT    the monospaced font file the filter embeds
  WIDTH, HEIGHT  the page size the job must have, in points

The filter embeds the font by glyph number without a table back to the characters, so
pdftotext gives glyph numbers; the font's own character map turns them back. Blanks
inside a line are drawn (they stay inside a word), leading blanks are not, and the glyph
that comes out as a word break is "=" (the rules): a gap between two words on one line
is a run of "=", and a line that is all rule cannot be read back. A cell is 7.2 pt wide (10 per inch) and a line 12 pt high (6 per inch);
the first line of the page stands at the top edge.
"""
import html
import re
import subprocess
import sys

from fontTools.ttLib import TTFont

CELL = 7.2
LINE = 12.0
# yMin of a line's glyph boxes in the filter's font, less the line's own top.
ASCENT_GAP = 1.514253


def glyph_characters(font_path):
    font = TTFont(font_path)
    characters = {}
    for code_point, name in sorted(font.getBestCmap().items()):
        characters.setdefault(font.getGlyphID(name), chr(code_point))
    return characters


def pdf_pages(pdf, characters):
    out = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True, capture_output=True).stdout
    text = out.decode("utf-8", "surrogateescape")
    pages = []
    for page in re.findall(r"<page [^>]*>(.*?)</page>", text, re.S):
        lines = {}
        for x0, y0, x1, word in re.findall(
            r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">(.*?)</word>',
            page, re.S):
            glyphs = html.unescape(word)
            decoded = "".join(characters.get(ord(g), "\ufffd") for g in glyphs)
            line = 1 + round((float(y0) - ASCENT_GAP) / LINE)
            column = 1 + round(float(x0) / CELL)
            if float(x1) > 81 * CELL + 0.5:
                sys.exit(f"a word reaches past column 81 on line {line}: {decoded!r}")
            lines.setdefault(line, []).append((column, decoded))
        page_lines = {}
        for line, words in lines.items():
            cells = ""
            for column, decoded in sorted(words):
                filler = " " if not cells else "="
                cells += filler * (column - 1 - len(cells)) + decoded
            page_lines[line] = cells.rstrip(" ")
        pages.append(page_lines)
    return pages


def report_pages(report_path):
    with open(report_path, "rb") as f:
        report = f.read().decode("cp437")
    pages = report.split("\f")
    # What follows the last form feed is its line end alone.
    if pages and pages[-1].strip("\r\n") == "":
        pages.pop()
    result = []
    for page in pages:
        lines = page.split("\r\n")
        # A line of rule alone leaves no word to read back.
        result.append({i + 1: l.rstrip(" ") for i, l in enumerate(lines) if l.strip(" =")})
    return result


def main():
    pdf, report, font, width, height = sys.argv[1:6]
    info = subprocess.run(["pdfinfo", pdf], check=True, capture_output=True, text=True).stdout
    size = re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", info)
    if not size or (round(float(size[1])), round(float(size[2]))) != (int(width), int(height)):
        sys.exit(f"the page size is not {width} x {height} pt: {size and size[0]}")
    count = int(re.search(r"Pages:\s+(\d+)", info)[1])
    expected = report_pages(report)
    got = pdf_pages(pdf, glyph_characters(font))
    if count != len(expected) or len(got) != len(expected):
        sys.exit(f"{count} pages printed, the report has {len(expected)}")
    for number, (want, have) in enumerate(zip(expected, got), start=1):
        for line in sorted(set(want) | set(have)):
            if want.get(line) != have.get(line):
                sys.exit(f"page {number}, line {line}: printed {have.get(line)!r}, "
                         f"the report has {want.get(line)!r}")
    print(f"{count} pages match the report line for line")


main()
