"""Audits saved drawings with ezdxf, an independent DXF reader, against their sources.

Usage: ezdxf_audit.py MANIFEST   (each line: saved file, DXF source or "-", the source's name)

A saved file must open with ezdxf's strict reader (unless the DXF source is refused in the same way),
and its audit must report no error code that the source's audit does not report too; a file saved
from a drawing ezdxf cannot read (a DWG file, "-") must open and audit without any error. Prints one
line per problem and exits with 1 when there was one.
"""
import sys

import ezdxf


def audit(path):
    """The audit's error codes, or the reader's refusal as text."""
    try:
        doc = ezdxf.readfile(path)
    except Exception as error:
        return None, f"{type(error).__name__}: {error}"
    try:
        return {e.code for e in doc.audit().errors}, None
    except Exception as error:
        return None, f"audit failed: {type(error).__name__}: {error}"


def main():
    problems = 0
    with open(sys.argv[1], encoding="utf-8") as manifest:
        for line in manifest:
            saved, source, name = line.rstrip("\n").split("\t")
            saved_codes, saved_refusal = audit(saved)
            source_codes, source_refusal = audit(source) if source != "-" else (set(), None)
            source = name
            if saved_refusal:
                if saved_refusal != source_refusal:
                    print(f"{source}: the saved file is refused: {saved_refusal}")
                    problems += 1
                continue
            new = saved_codes - (source_codes or set())
            if source_codes is not None and new:
                print(f"{source}: new audit errors {sorted(new)}")
                problems += 1
    sys.exit(1 if problems else 0)


main()
