#!/usr/bin/python3
"""frozen_references_removed.py DRAWING.dxf OUT.dxf: writes a copy of the drawing without the block references that
lie on a frozen layer, so that a renderer that draws a reference on a frozen layer as one on a layer that is off
(ezdxf's drawing add-on shows its content on other layers) draws what the drawing's programs show: a reference on a
frozen layer hides all its content.

Removed are the INSERTs of model space on a frozen layer, and the INSERTs inside block definitions on a frozen layer
other than "0" (a reference on layer "0" inside a block takes the layer of the reference that places its block, and
is removed with that one). Everything else stays as it is. Exits 0 on success."""
import sys

import ezdxf


def frozen_layers(doc):
    return {layer.dxf.name.upper() for layer in doc.layers if layer.is_frozen()}


def remove_frozen_references(doc):
    frozen = frozen_layers(doc)
    for insert in list(doc.modelspace().query("INSERT")):
        if insert.dxf.layer.upper() in frozen:
            doc.modelspace().delete_entity(insert)
    for block in doc.blocks:
        if block.name.upper() in ("*MODEL_SPACE",) or block.name.upper().startswith("*PAPER_SPACE"):
            continue
        for insert in list(block.query("INSERT")):
            if insert.dxf.layer != "0" and insert.dxf.layer.upper() in frozen:
                block.delete_entity(insert)


def main() -> int:
    source, target = sys.argv[1], sys.argv[2]
    doc = ezdxf.readfile(source)
    remove_frozen_references(doc)
    doc.saveas(target)
    return 0


if __name__ == "__main__":
    sys.exit(main())
