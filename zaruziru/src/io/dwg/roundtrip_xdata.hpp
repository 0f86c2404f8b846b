#pragma once

namespace zaruziru {

class Document;

// Drawings saved in a format of AC1015 or older keep some newer properties in extended data and in
// round-trip extended records. These passes move them back into the entities' own fields; both
// readers (DXF and DWG) run them, in this order, for such drawings. Each first collects its changes
// while only reading the document, then applies them entity by entity. They never fail and write no
// notes; running a pass again changes nothing.

// Solid-filled HATCH entities with "GradientColor1ACI" / "GradientColor2ACI" extended data and an
// "ACAD_XREC_ROUNDTRIP" extension dictionary entry become two-colour gradient hatches.
void apply_roundtrip_xdata(Document& document);

// MTEXT entities without background fill take the background kept in their "ACAD" extended data
// between "ACAD_MTEXT_BBRT" and "ACAD_MTEXT_BERT".
void apply_mtext_roundtrip_xdata(Document& document);

// Both passes above, in that order, with one walk over the entities to collect their changes.
void apply_all_roundtrip_xdata(Document& document);

}  // namespace zaruziru
