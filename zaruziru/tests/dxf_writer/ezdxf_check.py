"""Opens DXF files written by the DXF writer with ezdxf, an independent reader.

Usage: ezdxf_check.py MANIFEST

Each manifest line: written file, source file, then block record name=entity count pairs, tab-separated;
a count is our reader's count in the written file, followed by "/" and its count in the source when the
source has that block record.
For each written file: the strict reader must open it (unless it refuses the source with the very same
error), its audit must report no error code that the audit of the source file does not report too, and
every listed block record must hold as many entities as our reader found in the written file, give or
take what the two readers already disagree on in the source. Prints one line per problem and exits with
1 when there was one.
"""
import sys

import ezdxf


def audit_error_codes(doc):
    auditor = doc.audit()
    return {error.code for error in auditor.errors}, auditor


def refusal(error):
    return f"{type(error).__name__}: {error}"


def read_source(path):
    """The source's block counts before its audit, its audit error codes (None when the audit fails),
    and the strict reader's refusal (None when it opened the file)."""
    try:
        doc = ezdxf.readfile(path)
    except Exception as error:
        return {}, None, refusal(error)
    counts = {block.name: len(block) for block in doc.blocks}
    try:
        codes, _ = audit_error_codes(doc)
    except Exception:
        codes = None
    return counts, codes, None


def check(line):
    fields = line.rstrip("\n").split("\t")
    written, source = fields[0], fields[1]
    expected = {}
    for pair in fields[2:]:
        name, _, counts = pair.rpartition("=")
        ours, _, ours_in_source = counts.partition("/")
        expected[name] = (int(ours), int(ours_in_source) if ours_in_source else None)
    source_counts, known, source_refusal = read_source(source)
    problems = []
    try:
        doc = ezdxf.readfile(written)
    except Exception as error:
        # A refusal that the source meets as well lies in what the drawing holds (a layer name
        # ezdxf does not accept, for example), not in how it was written.
        if refusal(error) == source_refusal:
            return []
        return [f"{written}: the strict reader refused the file: {refusal(error)}"]
    # Counted before the audit, which removes the layouts' blocks that have no LAYOUT object.
    for name, (count, count_in_source) in expected.items():
        block = doc.blocks.get(name)
        if block is None:
            problems.append(f"{written}: no block record {name!r}")
            continue
        found = len(block)
        if count_in_source is not None and name in source_counts:
            count += source_counts[name] - count_in_source
        if found != count:
            problems.append(f"{written}: block record {name!r} holds {found} entities, ours {count}")
    codes, auditor = audit_error_codes(doc)
    # What the audit of a source that the strict reader refuses would report is not known.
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
