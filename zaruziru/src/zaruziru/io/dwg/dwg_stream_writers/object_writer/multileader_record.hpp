#pragma once

#include "zaruziru/entities/records/leaders.hpp"

namespace zaruziru {

class DwgObjectWriter;

// The annotation context of a multileader: leader roots with their lines, the text or block content
// and the base frame; the MULTILEADER record carries it in its entity form.
void write_multileader_context(DwgObjectWriter& w, const MLeaderContext& context);
// The same without the root count, for a count written in another form.
void write_multileader_context_after_count(DwgObjectWriter& w, const MLeaderContext& context);
// The body of a MULTILEADER record, after its common head.
void write_multileader_body(DwgObjectWriter& w, const MultiLeader& leader);

}  // namespace zaruziru
