#!/usr/bin/env python3
"""Writes listing.lst, the listing the window tests open: a title page, a
contents page after a banner, then pages with colour markers and nested
regions. Lines end in CR LF; each page starts with a form feed."""
import os

here = os.path.dirname(os.path.abspath(__file__))


def marker(r, g, b):
    return "?%3d%3d%3d}" % (r, g, b)


lines = []
# Page 1: banner.
lines += ["\fREPORT", "header", "header", "header", "header", "-" * 60, "-" * 60]
# Page 2: contents.
lines += ["\fTABLE OF CONTENTS", "", "  some text that is not an entry", ""]
for title, page in (("Prices", 3), ("Balances", 4), ("Errors", 5)):
    lines.append((title + " ........ " + str(page)).ljust(50))
lines.append("  ")
# Page 3: nested regions.
lines += ["\fPRICES",
          "#region Crude prices",
          "ANS crude 61.20",
          "#REGION 3, Totals",
          "total one",
          "#include x",
          "total two",
          "#endregion",
          "after inner",
          "#endregion",
          "outside"]
lines += ["price line %d" % i for i in range(40)]
# Page 4: plain lines.
lines += ["\fBALANCES"] + ["balance line %d" % i for i in range(60)]
# Page 5: coloured lines; the needle is on the last line only.
lines += ["\fERRORS",
          marker(255, 0, 0) + "14:02:11 E001  Infeasible row SULFUR",
          marker(255, 128, 0) + "14:02:12 W007  Bound relaxed",
          "plain line"]
lines += ["error page line %d" % i for i in range(70)]
lines.append("last line NEEDLE here")

with open(os.path.join(here, "listing.lst"), "wb") as f:
    f.write("\r\n".join(lines).encode("cp1252"))
