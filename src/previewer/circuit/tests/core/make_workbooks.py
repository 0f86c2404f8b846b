"""Writes the circuit-table workbooks the reader's tests open, into the folder given.

openpyxl.xlsx   written by openpyxl: a decoy sheet "回路表 " and the sheet "回路表" with every kind
                of value, then the L1/L2/L3 wires
gnumeric.xlsx   the same workbook written again by gnumeric's ssconvert (when it is installed)
edited.xlsx     written part by part: shared rich strings with a phonetic run, inline and rich
                inline strings, formula strings, ISO dates, error codes, escapes
bad_*.xlsx      one fault each: a zip bomb, cells and ranges beyond XFD1048576, a bad shared-string
                index, broken XML
"""
import datetime
import os
import shutil
import subprocess
import sys
import zipfile

out = sys.argv[1]


def openpyxl_workbook(path):
    import openpyxl
    book = openpyxl.Workbook()
    decoy = book.active
    decoy.title = "回路表 "
    decoy["A1"] = "decoy"
    sheet = book.create_sheet("回路表")
    sheet.append(["线号", "护套1", " 孔1 ", "护套2", "孔位2", "回路号", "值"])
    sheet.append(["L1", "X1", 1, "X2", 1, None, 12])
    sheet.append(["L2", "X2", 1, "X3", 2, None, 1.5])
    sheet.append(["L3", "X9", 9, "X8", 8, None, 0.1 + 0.2])
    sheet.append(["线号一", "护套", "孔", None, None, None, 1e21])
    sheet.append([None, None, None, None, None, None, True])
    sheet.append([None, None, None, None, None, None, False])
    sheet.append([None, None, None, None, None, None, "#N/A"])
    sheet.append([None, None, None, None, None, None, datetime.datetime(2024, 1, 1, 12, 0)])
    sheet.append([None, None, None, None, None, None, "=1/0"])
    sheet.append([None, None, None, None, None, None, -7])
    book.save(path)


WORKBOOK = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="回路表" sheetId="1" r:id="rIdSheet"/></sheets></workbook>"""

WORKBOOK_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rIdSheet" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/data.xml"/>
<Relationship Id="rIdStrings" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="/xl/strings.xml"/>
</Relationships>"""

PACKAGE_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>"""

STRINGS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3">
<si><t>线号</t></si>
<si><r><rPr><b/></rPr><t>护</t></r><r><t xml:space="preserve">套1</t></r><rPh sb="0" eb="1"><t>ふりがな</t></rPh></si>
<si><t xml:space="preserve"> a_x000D_b_x005F_x0041_ </t></si>
</sst>"""

SHEET = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><dimension ref="B2:E4"/><sheetData>
<row r="2"><c r="B2" t="s"><v>0</v></c><c r="C2" t="s"><v>1</v></c><c t="inlineStr"><is><t>回路号</t></is></c></row>
<row r="3"><c r="B3" t="inlineStr"><is><r><t>L</t></r><r><rPr><i/></rPr><t>7</t></r></is></c><c r="C3" t="s"><v>2</v></c>
<c r="D3" t="str"><f>A1</f><v>公式</v></c><c r="E3" t="d"><v>2024-01-01T12:00:00</v></c><c r="F3" t="e"><v>#DIV/0!</v></c></row>
<row r="4"><c r="B4" t="b"><v>1</v></c><c r="C4"><v>1E+21</v></c><c r="D4"><f>1+1</f></c><c r="E4" s="1"><v>45292.5</v></c><c r="F4"><v>0.30000000000000004</v></c></row>
</sheetData></worksheet>"""


def write_parts(path, parts):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, text in parts.items():
            archive.writestr(name, text)


def workbook_with_sheet(path, sheet, strings=STRINGS):
    write_parts(path, {
        "_rels/.rels": PACKAGE_RELS,
        "xl/workbook.xml": WORKBOOK,
        "xl/_rels/workbook.xml.rels": WORKBOOK_RELS,
        "xl/strings.xml": strings,
        "xl/worksheets/data.xml": sheet,
    })


def sheet_of(rows):
    return ('<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/'
            'spreadsheetml/2006/main"><sheetData>' + rows + "</sheetData></worksheet>")


openpyxl_workbook(os.path.join(out, "openpyxl.xlsx"))
if shutil.which("ssconvert"):
    subprocess.run(["ssconvert", "--export-type=Gnumeric_Excel:xlsx2", os.path.join(out, "openpyxl.xlsx"),
                    os.path.join(out, "gnumeric.xlsx")], check=True, capture_output=True)
workbook_with_sheet(os.path.join(out, "edited.xlsx"), SHEET)
workbook_with_sheet(os.path.join(out, "bad_bomb.xlsx"),
                    sheet_of('<row r="1"><c r="A1" t="inlineStr"><is><t>' + " " * (8 << 20) + "</t></is></c></row>"))
workbook_with_sheet(os.path.join(out, "bad_column.xlsx"), sheet_of('<row r="1"><c r="XFE1"><v>1</v></c></row>'))
workbook_with_sheet(os.path.join(out, "bad_row.xlsx"), sheet_of('<row r="1048577"><c r="A1048577"><v>1</v></c></row>'))
workbook_with_sheet(os.path.join(out, "bad_range.xlsx"),
                    SHEET.replace('<dimension ref="B2:E4"/>', '<dimension ref="A1:XFD1048577"/>'))
workbook_with_sheet(os.path.join(out, "bad_index.xlsx"), sheet_of('<row r="1"><c r="A1" t="s"><v>3</v></c></row>'))
workbook_with_sheet(os.path.join(out, "bad_xml.xlsx"), sheet_of('<row r="1"><c r="A1"><v>1</v></row>'))
workbook_with_sheet(os.path.join(out, "bad_span.xlsx"),
                    sheet_of('<row r="1"><c r="A1"><v>1</v></c></row><row r="1000000"><c r="A1000000"><v>1</v></c></row>'))
with open(os.path.join(out, "not_a_zip.xlsx"), "wb") as f:
    f.write(b"PK\x03\x04 this is no archive")
