"""Opens DXF files written by the DXF writer with ezdxf, an independent reader.

Usage: ezdxf_check.py MANIFEST

Each manifest line: written file, source file, then block record name=entity count pairs, tab-separated.
For each written file: the strict reader must open it, its audit must report no error code that the
audit of the source file does not report too, and every listed block record must hold as many entities
as our reader found in the written file. Prints one line per problem and exits with 1 when there was one.
"""
import sys

import ezdxf


def audit_error_codes(doc):
    auditor = doc.audit()
    return {error.code for error in auditor.errors}, auditor


def source_error_codes(path):
    try:
        doc = ezdxf.readfile(path)
    except Exception:
        return None
    try:
        codes, _ = audit_error_codes(doc)
    except Exception:
        return None
    return codes


def check(line):
    fields = line.rstrip("\n").split("\t")
    written, source = fields[0], fields[1]
    expected = {}
    for pair in fields[2:]:
        name, _, count = pair.rpartition("=")
        expected[name] = int(count)
    problems = []
    try:
        doc = ezdxf.readfile(written)
    except Exception as error:
        return [f"{written}: the strict reader refused the file: {type(error).__name__}: {error}"]
    # Counted before the audit, which removes the layouts' blocks that have no LAYOUT object.
    for name, count in expected.items():
        block = doc.blocks.get(name)
        if block is None:
            problems.append(f"{written}: no block record {name!r}")
            continue
        found = len(block)
        if found != count:
            problems.append(f"{written}: block record {name!r} holds {found} entities, ours {count}")
    codes, auditor = audit_error_codes(doc)
    known = source_error_codes(source)
    # A source that the strict reader refuses is damaged already: its written form must open, and
    # its counts must agree, but what its audit would report is not known.
    if known is not None:
        for error in auditor.errors:
            if error.code not in known:
                problems.append(f"{written}: audit error {error.code}: {error.message}")
    return problems


def main():
    problems = []
    checked = 0
    with open(sys.argv[1], encoding="utf-8") as manifest:
        for line in manifest:
            if line.strip():
                problems.extend(check(line))
                checked += 1
    for problem in problems:
        print(problem)
    print(f"ezdxf {ezdxf.__version__}: checked {checked} files, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
