"""Reads DWG drawings saved as DXF with ezdxf and says what it finds wrong in them.

Usage: dwg_saves.py MANIFEST   (each line: source DWG, written DXF, list of the records our model held)

The list file holds one line per record of the drawing: its handle and its record name, and for a
grid reference (MINSERT) its column and row counts. ezdxf must read every written file; its
auditor's errors and fixes are counted by record name and kind; every record of the list must come
back under its handle with the record name it is written under, a grid reference with its counts.
Prints one line per kind of finding (the auditor's fixes too) with its count and an example, then a
line of figures; exits with 1 when ezdxf refuses a file, finds an error, misses a record or reads
one as another, or mends a reference to a block the file lacks (it removes such a dimension).
"""
import collections
import sys

import ezdxf
from ezdxf.audit import AuditError, Auditor


def written_name(name, found):
    """Whether a record our reader names `name` is written as the record `found` names."""
    if name.startswith("DIMENSION_"):
        return found == "DIMENSION"
    if name == "SURFACE":
        return found.endswith("SURFACE")
    if name == "UNKNOWN":
        return found == "ACAD_PROXY_ENTITY"
    if name == "SOLID":
        return found in ("SOLID", "TRACE")  # a trace is kept as a solid that remembers its record
    if name == "EXTENDED_ENTITY":
        return True  # written under its class's own name
    if name == "MINSERT":
        return found == "INSERT"  # DXF has no MINSERT record: a grid is an INSERT with its counts
    # Objects of classes without a decoder are written as proxy objects.
    return found == name or found == "ACAD_PROXY_OBJECT"


def held_records(path):
    records = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            handle, name, *grid = line.rstrip("\n").split("\t")
            records.append((handle, name, tuple(int(n) for n in grid)))
    return records


def main():
    refused = errors = fixes = missing = renamed = files = compared = undefined_blocks = 0
    kinds = collections.Counter()
    examples = {}

    def note(kind, example):
        kinds[kind] += 1
        examples.setdefault(kind, example)

    with open(sys.argv[1], encoding="utf-8") as manifest:
        for line in manifest:
            source, written, listed = line.rstrip("\n").split("\t")
            files += 1
            try:
                doc = ezdxf.readfile(written)
            except Exception as exc:  # noqa: BLE001 - any refusal is the finding
                refused += 1
                note("refused", f"{source}: {type(exc).__name__}: {exc}")
                continue
            for handle, name, grid in held_records(listed):
                compared += 1
                found = doc.entitydb.get(handle)
                if found is None:
                    missing += 1
                    note(f"missing {name}", f"{source}: {handle}")
                elif not written_name(name, found.dxftype()):
                    renamed += 1
                    note(f"read as another record {name} -> {found.dxftype()}", f"{source}: {handle}")
                elif grid and (found.dxf.column_count, found.dxf.row_count) != grid:
                    renamed += 1
                    note(f"grid {grid} read as {(found.dxf.column_count, found.dxf.row_count)}", f"{source}: {handle}")
            # The auditor mends what it finds, so it runs after the records were looked up.
            auditor = Auditor(doc)
            auditor.run()
            for e in auditor.errors:
                errors += 1
                entity = e.entity.dxftype() if e.entity is not None else "-"
                note(f"error {e.code} {entity}", f"{source}: {e.message}")
            for e in auditor.fixes:
                fixes += 1
                note(f"fix {e.code}", f"{source}: {e.message}")
                if e.code == AuditError.UNDEFINED_BLOCK:
                    undefined_blocks += 1
    for kind, count in sorted(kinds.items(), key=lambda item: (-item[1], item[0])):
        print(f"{count}\t{kind}\t{examples[kind]}")
    print(f"{files} files, {compared} records, {refused} refused, {errors} errors, {fixes} fixes, "
          f"{missing} records missing, {renamed} read as another record, "
          f"{undefined_blocks} references to no block")
    sys.exit(1 if refused or errors or missing or renamed or undefined_blocks else 0)


main()
