#!/bin/sh
# Makes the CASE table fixtures with LibreOffice from the CSV texts below.
# Each workbook has one sheet named after the file. Run from this folder.
set -e
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Block layout: three generations (3 MODIFIES 2 MODIFIES 1), settings, EMPTY, comments.
cat > "$tmp/caseblock.csv" <<'CSV'
* Case study for the fixture model,,,
CASE 1,Base,,
TABLE,CAPS,,
,TEXT,MAX,MIN
CRU,Crude unit,120,
VAC,,60,5
,,,
CASE 2,More crude,,
MODIFIES 1,,,
TABLE,BUY,,
ROWNAMES,MAX,COST,
ANS,200,EMPTY,
* a comment row,,,
CASE 3,Third generation,,
MODIFIES 2,,,
SAVESOL,3,,
TABLE,CAPS,,
,MAX,,
CRU,0,,
TABLE,SETTINGS,,
,TEXT,VALUE,
NOTE01,three,,
CSV

# Database layout: the same cases, one change per row.
cat > "$tmp/casedb.csv" <<'CSV'
CASE,TITLE,MODIFIES,TABLE,ROW,COLUMN,VALUE,TEXT
1,Base,,CAPS,CRU,MAX,120,
1,,,CAPS,CRU,TEXT,,Crude unit
1,,,CAPS,VAC,MAX,60,
1,,,CAPS,VAC,MIN,5,
2,More crude,1,BUY,ANS,MAX,200,
2,,,BUY,ANS,COST,EMPTY,
3,Third generation,2,CAPS,CRU,MAX,0,
3,,,SETTINGS,NOTE01,,,three
CSV

# Base table the bound checks compare with.
cat > "$tmp/caps.csv" <<'CSV'
ROWNAMES,TEXT,MIN,MAX,FIX
CRU,Crude unit,,100,
VAC,Vacuum,10,50,
CSV

# MODELS of a global model: default local cases in the CASE column.
cat > "$tmp/models.csv" <<'CSV'
ROWNAMES,TEXT,CASE
A,LOCALA,2.7
B,LOCALB,
CSV

for f in caseblock casedb caps models; do
    soffice --headless --convert-to xlsx:"Calc MS Excel 2007 XML" --outdir "$tmp" "$tmp/$f.csv" >/dev/null 2>&1
    cp "$tmp/$f.xlsx" "./$f.xlsx"
done
rm -f .~lock.*
