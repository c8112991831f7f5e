#!/bin/sh
# Writes the workbook of XlsxEditor.WrittenWorkbookMatchesOpenpyxlDump with
# our writer and dumps what python3-openpyxl reads from it. Run from the
# repository root after building: tests/data/workbook/make-editor-dump.sh BUILD_DIR
set -e
build=${1:-build}
out=$(mktemp -d)
QUOR_KEEP_WRITTEN_WORKBOOK="$out/editor-written.xlsx" \
  "$build/tests/platform/workbook/test_workbook" --gtest_filter=XlsxEditor.WrittenWorkbookMatchesOpenpyxlDump >/dev/null || true
/usr/bin/python3 tests/data/workbook/dump.py "$out/editor-written.xlsx" > tests/data/workbook/editor-written.xlsx.dump
rm -rf "$out"
