#pragma once

namespace zaruziru {

class Document;

// Drawings saved in a format of AC1015 or older keep some newer properties in extended data and in
// round-trip extended records. This pass moves them back into the entities' own fields; both
// readers (DXF and DWG) run it for such drawings. It first collects its changes while only reading
// the document, then applies them entity by entity. It never fails and writes no notes; running it
// again changes nothing.
//
// - Solid-filled HATCH entities with "GradientColor1ACI" / "GradientColor2ACI" extended data and an
//   "ACAD_XREC_ROUNDTRIP" extension dictionary entry become two-colour gradient hatches.
// - MTEXT entities without background fill take the background kept in their "ACAD" extended data
//   between "ACAD_MTEXT_BBRT" and "ACAD_MTEXT_BERT".
void apply_all_roundtrip_xdata(Document& document);

}  // namespace zaruziru
