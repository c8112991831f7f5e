"""The input files of a model folder, copied without what runs wrote there.

The rule is the one testsupport::CopyExampleModel keeps (tests/support/TestData.cpp):
workbooks, model files, older-layout option files and a scheduling model's
MODEL.Txt, but not the case reports
(a workbook whose name ends in six digits). A test copies a model through
copy_inputs, so it passes after `scripts/run` has run the model in place.
"""
import os
import shutil

INPUT_ENDINGS = ('.xlsx', '.xls', '.xlsm', '.qorx', '.ini')


def is_input(name):
    stem, ext = os.path.splitext(name)
    ext = ext.lower()
    if name.lower() == 'model.txt':
        return True  # the schedule structure of a scheduling model
    if ext not in INPUT_ENDINGS:
        return False
    return not (ext == '.xlsx' and len(stem) >= 6 and stem[-6:].isdigit())


def copy_inputs(source, target):
    """Copies the input files of the model folder SOURCE into TARGET (made
    when missing); returns TARGET."""
    os.makedirs(target, exist_ok=True)
    for name in sorted(os.listdir(source)):
        path = os.path.join(source, name)
        if os.path.isfile(path) and is_input(name):
            shutil.copy2(path, os.path.join(target, name))
    return target
