#!/usr/bin/env python3
"""Builds the results-table data table from the column tables of the results
tables, written in markdown:

    **PrName**: what one row records.
    Created only when ... . Index: A, B.       (or "No index.")
    | # | Column | Type |
    | 1 | SolutionID | Long Integer |
    | 13-32 | NOTE01, NOTE02, ... NOTE20 (one column each) | Text (24) each |

Usage: make_schema_table.py COLUMN-TABLES.md

Writes results/ResultsSchemaTable.inc (one entry per table, in the
order the tables are created) and tests/data/results/schema.txt (one line
per table: name, then "name type" per column, then the key columns), both
relative to the repository root.
"""
import os
import re
import sys

# The order in which the schema routine creates the tables, with the
# settings a conditional table needs.
CREATION_ORDER = """PrCase PrMode PrMarket PrNode PrDepot PrModel PrStream PrGroup PrGroupUnit
PrGroupPeriodSpanning PrGroupPlantSpanning PrGroupDemandMarket PrGroupDemandPlant PrGroupPlantPeriodSpanning
PrUtility PrCapacity PrProcessCapacity PrUnit PrBlenderCapacity PrBlenderCapacityMember PrUnitQuality PrPeriod
PrPurchase PrGroupSale PrGroupPurchase PrGroupInventory PrGroupQuality PrGroupUtilitySale PrGroupUtilityPurchase
PrSale PrInventory PrUtilitySale PrUtilityPurchase PrGroupMember PrGroupUnitMember PrGroupUtilityMember PrQuality
PrBlend PrBlendTarget PrRFGBlend PrCapacityLimit PrBlenderCapacityLimit PrPumpCapacityLimit PrProcessCapacityLimit
PrBlenderBlendQuantity PrAlternateStream PrAlternateUtility PrBlendQuality PrStreamQuality PrGroupQuality
PrSusceptibility PrBonusInteraction PrBlendQuantity PrBlendRecipe PrUnitOperationMaterial PrUnitOperationCapacity
PrUnitOperationUtility PrUnitProcessLimit PrGroupUnitMaterial PrGroupUnitCapacity PrGroupUnitUtility PrPRow PrVTW
PrRecursionLog PrRecursionLogModel PrUOMType PrUnitofMeasure PrEconomicSummary PrPenalty PrBound PrTransfer
PrLocalCostPrice PrMaterialBalance PrPrimalRow PrPrimalColumn PrFixedCost PrErrorMessage PrSetting
PrGlobalStreamLookup PrHydrogenStream PrGasStream PrHydrogenQuality PrGeneralRecursion PrReceive PrShip PrRWStream
PrRWBlend PrRWUnit PrRWVTW PrRWBlendQuantity PrRWBlendRecipe PrRWUnitMaterial PrRWUnitCapacity PrRWUnitUtility
PrGroupInventoryQuantity PrReportRow PrUpdatedPGuess PrUpdatedPDist PrUpdatedQuality PrLink PrUtilityLink
PrTrancolBasis PrTrancolNonBasis PrRangeRHS PrRangeCost PrKpi PrKpiAnchor PrKpiValue PrCrdBlend PrUtilityBalance
PrQuorMsg PrCaseSet PrMSSolutions PrOpenInventoryQuality QRLINKS""".split()

CONDITIONS = {
    "PrTrancolBasis": "UseQlavOn",
    "PrTrancolNonBasis": "UseQlavOn",
    "PrMSSolutions": "UseQlavOn VENK_GO_ProveGlobalOptimalityOn VENK_MS_On",
    "QRLINKS": "UseQlavOn !UseOldOutputDatabaseFormatOn",
}
# Written by the solution write sequence before the schema routine runs.
WRITTEN_BEFORE = ["PrSolutionID", "PrSolution"]

TYPES = {
    "Long Integer": "Long",
    "Short Integer": "Short",
    "Double": "Double",
    "Date": "Date",
    "Memo": "Memo",
}


def parse_type(text):
    text = text.strip()
    if text.endswith(" each"):
        text = text[: -len(" each")]
    m = re.fullmatch(r"Text \((\d+)\)", text)
    if m:
        return "Text", int(m.group(1))
    if text in TYPES:
        return TYPES[text], 0
    raise ValueError("unknown column type: " + text)


def parse_columns(cell):
    """One row's column cell: a name, or a numbered run "NOTE01, ... NOTE20"."""
    cell = re.sub(r"\s*\(.*\)\s*$", "", cell.strip())
    if "..." not in cell:
        return [cell]
    first, last = cell.split(",")[0].strip(), cell.split("...")[-1].strip()
    m1, m2 = re.fullmatch(r"(\D+)(\d+)", first), re.fullmatch(r"(\D+)(\d+)", last)
    width = len(m1.group(2))
    return ["%s%0*d" % (m1.group(1), width, n) for n in range(int(m1.group(2)), int(m2.group(2)) + 1)]


def parse(path):
    tables = {}
    current = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            m = re.match(r"^\*\*((?:Pr|QR)\w+)\*\*:", line)
            if m:
                current = {"name": m.group(1), "index": None, "columns": []}
                if current["name"] in tables:  # a table described twice keeps its first description
                    current = None
                    continue
                tables[current["name"]] = current
                continue
            if current is None:
                continue
            m = re.search(r"Index: ([\w, ]+)\.", line)
            if m and current["index"] is None and not line.startswith("|"):
                current["index"] = [c.strip() for c in m.group(1).split(",")]
                continue
            if line.startswith("No index") or "No index." in line:
                current["index"] = []
                continue
            m = re.match(r"^\|\s*(\d+(?:-\d+)?)\s*\|(.*)\|(.*)\|\s*$", line)
            if m:
                kind, size = parse_type(m.group(3))
                for name in parse_columns(m.group(2)):
                    current["columns"].append((name, kind, size))
                continue
            if line.startswith("**") or line.startswith("# "):
                current = None
    return tables


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    tables = parse(sys.argv[1])
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    names = WRITTEN_BEFORE + [n for i, n in enumerate(CREATION_ORDER) if n not in CREATION_ORDER[:i]]
    missing = [n for n in names if n not in tables or not tables[n]["columns"]]
    if missing:
        sys.exit("no column table for: " + " ".join(missing))

    out = []
    out.append("// Generated by results/make_schema_table.py: the results tables in the")
    out.append("// order they are created, with their columns, key columns and the settings")
    out.append("// a conditional table needs. Do not edit by hand.")
    for n in names:
        t = tables[n]
        cols = ", ".join('{"%s", ResultsColumnKind::%s, %d}' % c for c in t["columns"])
        keys = ", ".join('"%s"' % k for k in t["index"] or [])
        cond = CONDITIONS.get(n, "")
        before = "true" if n in WRITTEN_BEFORE else "false"
        out.append('{"%s", "%s", %s, {%s}, {%s}},' % (n, cond, before, cols, keys))
    with open(os.path.join(root, "results", "ResultsSchemaTable.inc"), "w") as f:
        f.write("\n".join(out) + "\n")

    lines = ["# The results tables: one line per table, in creation order:",
             "#   <table> [if <settings>]: <column> <type>, ... | key [<columns>]",
             "# Types: Long, Short, Double, Date, Memo, Text(<size>)."]
    for n in names:
        t = tables[n]
        cols = ", ".join("%s %s" % (c, k if k != "Text" else "Text(%d)" % s) for c, k, s in t["columns"])
        cond = " if " + CONDITIONS[n] if n in CONDITIONS else ""
        lines.append("%s%s: %s | key%s" % (n, cond, cols, "".join(" " + k for k in t["index"] or [])))
    os.makedirs(os.path.join(root, "tests", "data", "results"), exist_ok=True)
    with open(os.path.join(root, "tests", "data", "results", "schema.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print("%d tables" % len(names))


if __name__ == "__main__":
    main()
