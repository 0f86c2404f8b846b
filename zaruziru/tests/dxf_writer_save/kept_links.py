"""Compares drawings written by the DXF writer with their sources, both read by ezdxf.

Usage: kept_links.py MANIFEST   (each line: source file, written file)

Every CLASSES row of a source, a row without a DXF name too, must be in the written file with the
same class name, application, proxy flags and flags, and the written section must start with the
source's rows in the source's order (proxies name their class by its place); every object of the source that has reactors or an extension dictionary
(every dictionary, whatever it has) must be there under its handle with the reactors and the
extension dictionary that name records of the source; and every record of the source (table, table
entry, block, entity or object) must have its extended data under its handle, application by
application, value by value. The DIMSTYLE table head must count and name the styles it names again
(71, 340) as the source's head does, and every image-definition reactor must keep its class version and name its image.
Prints one line per difference and a line of figures; exits with 1 when there was a difference.
"""
import sys

import ezdxf

DICTIONARIES = ("DICTIONARY", "ACDBDICTIONARYWDFLT")


def read(path):
    try:
        return ezdxf.readfile(path)
    except Exception:
        return None


def class_key(c):
    return c.dxf.name.upper() or "(no name) " + c.dxf.cpp_class_name


def class_rows(doc):
    return {class_key(c): (c.dxf.cpp_class_name, c.dxf.app_name, c.dxf.flags, c.dxf.was_a_proxy, c.dxf.is_an_entity)
            for c in doc.classes}


def class_order(doc):
    return [class_key(c) for c in doc.classes]


def file_tags(path):
    """The groups of the file as (code text, value text), read by ezdxf's tag loader when binary."""
    data = open(path, "rb").read()
    if data.startswith(b"AutoCAD Binary DXF"):
        from ezdxf.lldxf.tagger import binary_tags_loader
        return [(str(t.code), str(t.value)) for t in binary_tags_loader(data)]
    lines = data.decode("latin-1").splitlines()
    return [(lines[i].strip(), lines[i + 1].strip()) for i in range(0, len(lines) - 1, 2)]


def dimstyle_table_head(path):
    """The DIMSTYLE table head's count of the styles it names again (71, or None) and those styles (340)."""
    tags = file_tags(path)
    for i in range(1, len(tags)):
        if tags[i] == ("2", "DIMSTYLE") and tags[i - 1] == ("0", "TABLE"):
            count = None
            listed = []
            for code, value in tags[i + 1:]:
                if code == "0":
                    break
                if code == "71":
                    count = int(value)
                elif code == "340":
                    listed.append(value.upper())
            return count, listed
    return None


def file_objects(path):
    """The handles of the object records the file itself holds (ezdxf adds some of its own)."""
    tags = file_tags(path)
    handles = set()
    record = None
    in_objects = False
    for code, value in tags:
        code = str(code)
        if code == "0":
            record = value
        elif code == "2" and record == "SECTION":
            in_objects = value == "OBJECTS"
        elif code == "5" and in_objects and record is not None:
            handles.add(value.upper())
            record = None
    return handles


def links(doc, obj):
    held = [h for h in obj.get_reactors() if h in doc.entitydb]
    xdict = obj.extension_dict.dictionary.dxf.handle if obj.has_extension_dict else None
    return sorted(held), xdict


def extended_data(record):
    xdata = getattr(record, "xdata", None)
    if not xdata:
        return {}
    return {app: [(t.code, str(t.value)) for t in tags] for app, tags in xdata.data.items()}


def compare_extended_data(source_path, source, written):
    """The differences and the number of extended-data items (1001 groups and values) compared."""
    problems = items = 0
    for record in list(source.entitydb.values()):
        wanted = extended_data(record)
        if not wanted or record.dxf.handle is None:
            continue
        items += sum(len(values) for values in wanted.values())
        twin = written.entitydb.get(record.dxf.handle)
        found = extended_data(twin) if twin is not None else None
        if found != wanted:
            print(f"{source_path}: {record.dxftype()} {record.dxf.handle} extended data {wanted} written as {found}")
            problems += 1
    return problems, items


def main():
    problems = files = rows = dictionaries = others = reactors = xdicts = items = heads = reactors_compared = 0
    with open(sys.argv[1], encoding="utf-8") as manifest:
        for line in manifest:
            source_path, written_path = line.rstrip("\n").split("\t")
            source = read(source_path)
            if source is None:
                continue
            written = read(written_path)
            if written is None:
                print(f"{source_path}: the written file is refused")
                problems += 1
                continue
            differences, compared = compare_extended_data(source_path, source, written)
            problems += differences
            items += compared
            if written.dxfversion <= "AC1009":
                continue  # no CLASSES and no OBJECTS in the file
            files += 1
            head = dimstyle_table_head(source_path)
            if head is not None:
                heads += 1
                if dimstyle_table_head(written_path) != head:
                    print(f"{source_path}: DIMSTYLE table head {head} written as {dimstyle_table_head(written_path)}")
                    problems += 1
            for obj in source.objects.query("IMAGEDEF_REACTOR"):
                twin = written.entitydb.get(obj.dxf.handle)
                reactors_compared += 1
                wanted = (obj.dxf.class_version, obj.dxf.get("image_handle"))
                found = (twin.dxf.class_version, twin.dxf.get("image_handle")) if twin is not None else None
                if found != wanted:
                    print(f"{source_path}: IMAGEDEF_REACTOR {obj.dxf.handle} class version and image {wanted} "
                          f"written as {found}")
                    problems += 1
            kept = class_rows(written)
            for name, values in class_rows(source).items():
                rows += 1
                if kept.get(name) != values:
                    print(f"{source_path}: class {name} {values} written as {kept.get(name)}")
                    problems += 1
            order = class_order(source)
            if len(set(order)) == len(order) and class_order(written)[:len(order)] != order:
                print(f"{source_path}: the CLASSES rows are written in another order")
                problems += 1
            held = file_objects(source_path)
            for obj in source.objects:
                if obj.dxf.handle is None or obj.dxf.handle.upper() not in held:
                    continue
                wanted = links(source, obj)
                if obj.dxftype() in DICTIONARIES:
                    dictionaries += 1
                elif wanted == ([], None):
                    continue
                else:
                    others += 1
                reactors += len(wanted[0])
                xdicts += wanted[1] is not None
                twin = written.entitydb.get(obj.dxf.handle)
                found = links(written, twin) if twin is not None else None
                if found != wanted:
                    print(f"{source_path}: {obj.dxftype()} {obj.dxf.handle} {wanted} written as {found}")
                    problems += 1
    print(f"{files} files, {rows} class rows, {dictionaries} dictionaries, {others} other objects with links, "
          f"{reactors} reactors, "
          f"{xdicts} extension dictionaries, {items} extended-data items, {heads} DIMSTYLE table heads, "
          f"{reactors_compared} image-definition reactors, {problems} differences")
    sys.exit(1 if problems else 0)


main()
