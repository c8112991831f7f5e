#!/usr/bin/env python3
"""Writes the flowsheet fixtures of this folder from the file layouts'
columns, independently of the program's own writers:

  refinery.flo        a short-name data file: purchases and sales first (as
                      the engine writes them), a crude unit, two
                      blenders, sales, a tank, a utility, one link to a node
                      the file lacks; a link's rates are those at its ends
                      (what the from node makes of the stream, what the to
                      node takes)
  v2.9.FLX ... v3.1.FLX  layout files of that data file, one per version
  damaged.FLX         a 3.1 layout file with an unknown tag, a bitmap name over
                      20 characters, lines cut short and a node count beyond
                      the lines present

Run it in this folder: python3 make_fixtures.py
"""


def at(*parts):
    """A line with each text placed at its 1-based column."""
    line = ""
    for column, text in parts:
        line = line.ljust(column - 1)
        assert len(line) == column - 1, (line, column)
        line += text
    return line


def right(width, text):
    return text.rjust(width)


def link(frm, to, stream, a, b):
    return at((1, frm), (7, to), (15, stream), (22, right(11, a)), (37, right(11, b)))


FLO = [
    "VERSION 6.210",
    "COMPANY  Tarvo",
    "MODEL  Refinery",
    "TITLE  Case 1",
    "TYPE   R",
    "UNITS  BBLS MTONS",
    "DATE  18-Dec-2026",
    "SUBMODS",
    at((1, "BUY"), (10, "Purchases")),
    at((1, "SELL"), (10, "Sales")),
    at((1, "SCDU"), (7, " 1"), (10, "Crude unit")),
    at((1, "BLN1"), (10, "Gasoline blender")),
    at((1, "BLN2"), (10, "Diesel blender")),
    "STREAMS",
    at((1, "ANS"), (5, "Alaska crude"), (26, "BBLS"), (35, "V")),
    at((1, "LSR"), (5, "Light naphtha"), (26, "BBLS"), (35, "V")),
    at((1, "GSL"), (5, "Gasoline"), (26, "BBLS"), (35, "V")),
    "UTILITIES",
    at((1, "KWH"), (5, "Power")),
    "TANKS",
    at((1, "T1"), (6, "Gasoline tank"), (27, "GAS"), (30, right(12, "100.0")), (42, right(12, "5.0")),
       (54, right(12, "1000.0")), (66, right(12, "250.0"))),
    "LINKS",
    link("BUY", "SCDU", "ANS", "100.0", "100.0"),
    link("SCDU", "BLN1", "LSR", "50.0", "30.0"),
    link("SCDU", "BLN2", "LSR", "50.0", "20.0"),
    link("BLN1", "T1", "GSL", "25.0", "25.0"),
    link("BLN2", "T1", "GSL", "5.0", "5.0"),
    link("T1", "SELL", "GSL", "40.0", "40.0"),
    link("SCDU", "XXXX", "LSR", "1.0", "1.0"),
    "UTLINKS",
    link("BUY", "SCDU", "KWH", "7.0", "7.0"),
    "PROPERTIES",
    at((1, "LSR"), (5, "vtw"), (9, "   0.74")),
    at((1, "LSR"), (5, "SPG"), (9, "   0.66"), (23, "*")),
    "PROWS",
    at((1, "SCDU"), (6, "Capacity used 100.0")),
    "ENDATA",
]


def path_line(tag, colour, displayed, hidden, group=None):
    """Tag in 8 characters, then colour, displayed, hidden and in-group, each
    after a blank; a grouped path adds its number in 4 characters, its tag
    and description; " [" ends the line."""
    line = tag.ljust(8) + " %d %d %d %d" % (colour, displayed, hidden, 1 if group else 0)
    if group:
        line += "%4d %s %s" % group
    return line + " ["


def node_line(tag, displayed, hidden, kind, column, row, group=None, bitmap=""):
    """Tag in 8 characters, six numbers in 4 characters each, the group when
    grouped, then the bitmap name in brackets."""
    line = tag.ljust(8) + "".join("%4d" % v for v in (displayed, hidden, kind, 1 if group else 0, column, row))
    if group:
        line += "%4d %s %s" % group
    return line + " [" + bitmap + "]"


# Paths and nodes as the layout leaves them (all routed and placed), so that
# a file opened and closed comes back as it was.
def layout(version, paths, nodes, legend=True, colours=True):
    lines = ["QUORFLOW Config File Ver: %f" % version, "SPG"]
    # Lines 3-23: reserved, names, rates, zero rates, hide uninvolved, fold
    # feeds, right side start, filled arrows, full arrows, bitmaps, custom
    # bitmaps, node names, heel, volume, opening volume, volume rates, weight
    # rates, grid, confirm move, confirm group, destinations.
    lines += [str(v) for v in (0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 0, 1, 0, 0, 0, 1, 0)]
    lines += ["12.5", "1"]  # print zoom, print in colour
    # Lines 26-35: automatic node and stream lines, their thickness, minimum
    # height flag and value, same height flag and value, dashed zero, view.
    lines += [str(v) for v in (1, 0, 3, 2, 0, 5, 0, 10, 1, 2)]
    lines += ["4"]  # zoom
    if legend:
        lines += ["0", "1", "0"]  # legend, its orientation, fill page
    if colours:
        lines += [""]  # no colour property: the colours of the lines stand
        lines += ["0.5", "0.6", "0.65", "0.7", "0.75", "0.8", "0.9", "1"]
    lines += [str(len(paths))] + paths + [str(len(nodes))] + nodes
    return lines


PATHS = [
    path_line("ANS", 3, 1, 0),
    path_line("LSR", 2, 1, 0, (5, "C05     ", "NAPHTHA")),
    path_line("GSL", 2, 1, 0, (5, "C05     ", "NAPHTHA")),
    path_line("KWH", 6, 1, 1),
]
NODES = [
    node_line("BUY", 1, 0, 0, 0, 1),
    node_line("SELL", 1, 0, 0, 4, 1),
    node_line("SCDU", 1, 0, 1, 1, 1, bitmap="cdu.bmp"),
    node_line("BLN1", 1, 0, 0, 2, 0, (3, "BLND    ", "BLENDERS")),
    node_line("BLN2", 1, 0, 0, 2, 0, (3, "BLND    ", "BLENDERS")),
    node_line("T1", 1, 0, 0, 3, 1, bitmap="Tank*"),
]


def write(name, lines):
    with open(name, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


write("refinery.flo", FLO)
write("v2.9.FLX", layout(2.9, PATHS, NODES, legend=False, colours=False))
write("v2.911.FLX", layout(2.911, PATHS, NODES, legend=False, colours=False))
write("v3.0.FLX", layout(3.0, PATHS, NODES, colours=False))
write("v3.1.FLX", layout(3.1, PATHS, NODES))
damaged = layout(3.1, PATHS[:1] + [path_line("ZZZ", 1, 1, 0), "LSR      2"],
                 [node_line("SCDU", 1, 0, 1, 1, 1, bitmap="a-very-long-bitmap-name.bmp"), "SELL       1"])
# The node count promises more lines than follow.
damaged[-3] = "9"
write("damaged.FLX", damaged)
