"""A Word file LibreOffice writes, opened as a user opens it: the table cells whose borders are
solid black lines in the file show them (not only the grey guides), and both of the file's
footnotes are shown, numbered, in the note area of the page."""
import os
import shutil
import subprocess

from harness import dark_lines

FODT = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles>
<style:style style:name="T1" style:family="table"><style:table-properties style:width="12cm" table:align="left"/></style:style>
<style:style style:name="T1.A" style:family="table-column"><style:table-column-properties style:column-width="6cm"/></style:style>
<style:style style:name="C1" style:family="table-cell"><style:table-cell-properties fo:padding="0.1cm" fo:border="1.5pt solid #000000"/></style:style>
</office:automatic-styles>
<office:body><office:text>
<text:p>First note here<text:note text:id="n1" text:note-class="footnote"><text:note-citation>1</text:note-citation><text:note-body><text:p>The first note.</text:p></text:note-body></text:note> and the second<text:note text:id="n2" text:note-class="footnote"><text:note-citation>2</text:note-citation><text:note-body><text:p>The second note.</text:p></text:note-body></text:note> here.</text:p>
<table:table table:name="T1" table:style-name="T1"><table:table-column table:style-name="T1.A" table:number-columns-repeated="2"/>
<table:table-row><table:table-cell table:style-name="C1"><text:p>A</text:p></table:table-cell><table:table-cell table:style-name="C1"><text:p>B</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell table:style-name="C1"><text:p>C</text:p></table:table-cell><table:table-cell table:style-name="C1"><text:p>D</text:p></table:table-cell></table:table-row>
</table:table>
<text:p>After the table.</text:p>
</office:text></office:body></office:document>
"""


def word_file(s):
    """The Word file LibreOffice makes of FODT, kept beside the case's work folder (which each
    run empties) while the source stays the same, so that LibreOffice runs once."""
    if not shutil.which("soffice"):
        s.fail("LibreOffice Writer (soffice) is not installed; ./do installs it")
    cache = os.path.join(os.path.dirname(os.path.abspath(s.work)), "word-fixtures-" + os.path.basename(s.work))
    os.makedirs(cache, exist_ok=True)
    source = os.path.join(cache, "page.fodt")
    cached = os.path.join(cache, "page.doc")
    if not (os.path.exists(cached) and os.path.exists(source) and open(source, encoding="utf-8").read() == FODT):
        with open(source, "w", encoding="utf-8") as f:
            f.write(FODT)
        if os.path.exists(cached):
            os.remove(cached)
        subprocess.run(["soffice", "--headless", "-env:UserInstallation=file://" + os.path.join(cache, "lo"),
                        "--convert-to", "doc:MS Word 97", "--outdir", cache, source],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300, env=s.env)
    if not os.path.exists(cached):
        s.fail("LibreOffice wrote no Word file")
    doc = os.path.join(s.work, "page.doc")
    shutil.copyfile(cached, doc)
    return doc


def ink_bands(gray, x0, x1, y0, y1):
    px = gray.load()
    rows = [y for y in range(y0, y1) if any(px[x, y] < 128 for x in range(x0, x1))]
    return sum(1 for i, y in enumerate(rows) if i == 0 or y - rows[i - 1] > 1)


def run(s):
    doc = word_file(s)
    s.launch(doc)
    shot = s.main_shot("word-page")
    gray = shot.convert("L")
    width, height = gray.size
    # The table: two cells of 6 cm side by side, so three dark horizontal borders (top, between
    # the rows, bottom) at least 100 pixels long in the upper part of the page. Grey guides are
    # not dark.
    lines = [l for l in dark_lines(gray, 100, vertical=False) if l[0] < height // 2 and l[1] < width - 60]
    rows = sorted({y for y, _, _ in lines})
    borders = [y for i, y in enumerate(rows) if i == 0 or y - rows[i - 1] > 2]
    if len(borders) < 3:
        s.fail(f"the table's solid black borders are not drawn: dark rows {lines}")
    # The note area: below its separator rule near the foot of the page, the two notes' lines.
    rules = [l for l in dark_lines(gray, 60, vertical=False) if l[0] > height // 2 and l[2] - l[1] < width // 2]
    if not rules:
        s.fail("no note separator at the foot of the page")
    rule_y, rule_left, rule_right = rules[-1]
    # The notes' numbers stand at the rule's left end, one line each (the soft-key buttons lie
    # further right).
    notes = ink_bands(gray, rule_left, rule_left + 30, rule_y + 2, min(height, rule_y + 60))
    if notes < 2:
        s.fail(f"the note area under the rule at y={rule_y} shows {notes} numbered note lines, not both notes")
