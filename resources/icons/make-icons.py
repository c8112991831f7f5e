#!/usr/bin/env python3
"""Writes the toolbar's icons: simple 16x16 SVG drawings of our own, one per
command id (cmd<id>.svg), and icons.qrc that lists them for Qt's resource
compiler. Run it again after changing the table below."""
import os

here = os.path.dirname(os.path.abspath(__file__))

def frame(body, colour):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">'
            f'<rect x="0.5" y="0.5" width="15" height="15" rx="3" fill="{colour}" stroke="#334" stroke-width="1"/>'
            f'{body}</svg>\n')

def letters(text, colour, size=8):
    return frame(f'<text x="8" y="11.5" font-family="DejaVu Sans, sans-serif" font-size="{size}" '
                 f'font-weight="bold" text-anchor="middle" fill="#fff">{text}</text>', colour)

def shape(path, colour, fill="#fff"):
    return frame(f'<path d="{path}" fill="{fill}" stroke="none"/>', colour)

ICONS = {
    3: shape("M5 3 L12 8 L5 13 Z", "#2a8a3a"),                 # start execution
    32888: shape("M4 4 H12 V12 H4 Z", "#b03030"),               # stop execution
    57601: shape("M2 5 H7 L8 6 H14 V13 H2 Z", "#c08a20"),       # open
    32776: letters("R", "#3a6ab0"),                             # open report
    33002: shape("M3 3 H11 L13 5 V13 H3 Z M5 3 V6 H10 V3 Z", "#3a5a90"),  # save model file
    57607: shape("M3 7 H13 V12 H3 Z M5 3 H11 V7 H5 Z", "#555"),  # print
    57609: letters("Pv", "#555", 7),                            # print preview
    57635: letters("X", "#7a4a9a"),                             # cut
    57634: shape("M3 3 H9 V10 H3 Z M7 6 H13 V13 H7 Z", "#7a4a9a"),  # copy
    57637: letters("P", "#7a4a9a"),                             # paste
    57636: letters("F", "#2a7a8a"),                             # find
    7401: letters("F\u203a", "#2a7a8a", 7),                     # find next
    7402: letters("\u2039F", "#2a7a8a", 7),                     # find previous
    7403: letters("G", "#2a7a8a"),                              # go to
    32905: letters("\u21bb", "#3a8a5a", 11),                    # refresh model tree
    33107: letters("SC", "#8a6a2a", 7),                         # submodel calculator
    4: letters("DA", "#8a6a2a", 7),                             # data assistants
    33340: letters("TG", "#8a6a2a", 7),                         # table grid assistant
    32920: letters("!", "#c05020", 11),                         # error assistant
    32848: letters("C", "#6a6a6a"),                             # cleanup
    6: shape("M2 5 H7 L8 6 H14 V13 H2 Z", "#4a7ab0"),           # explore model folder
    5: letters("&gt;_", "#222", 7),                             # command prompt
    33033: letters("\u21f5", "#4a4a8a", 10),                    # synchronize scrolling
    32883: letters("\u00d7", "#8a3a3a", 12),                    # close all windows
    32772: letters("SX", "#2a6a6a", 7),                         # schedule graphics
    32942: letters("Cf", "#2a6a6a", 7),                         # screen configuration
    32818: letters("Fl", "#2a6a6a", 7),                         # flowsheet
    32940: letters("i", "#2a6a6a", 10),                         # info file
    33024: letters("Q", "#2a6a6a"),                             # view qualities
    33035: letters("DB", "#2a6a6a", 7),                         # save schedule to database
    32982: letters("\u25c0", "#2a6a6a", 9),                     # previous screen
    32983: letters("\u25b6", "#2a6a6a", 9),                     # next screen
    1967: letters("AO", "#6a2a6a", 7),                          # advanced optimisation
    33370: letters("As", "#6a2a6a", 7),                         # assay management
    33303: letters("M", "#445"),                                # model selector
}

def main():
    names = []
    for cid, svg in sorted(ICONS.items()):
        name = f"cmd{cid}.svg"
        with open(os.path.join(here, name), "w", encoding="utf-8") as f:
            f.write(svg)
        names.append(name)
    with open(os.path.join(here, "icons.qrc"), "w", encoding="utf-8") as f:
        f.write('<!DOCTYPE RCC>\n<RCC version="1.0">\n<qresource prefix="/icons">\n')
        for n in names:
            f.write(f'  <file>{n}</file>\n')
        f.write('</qresource>\n</RCC>\n')

if __name__ == "__main__":
    main()
