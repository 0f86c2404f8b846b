/*
 * Finishes the document after the last batch is committed, joining pieces that were decoded apart
 * from their owners and copying names and paths that live in other objects. place_polylines and
 * place_attributes use up the pieces in state.pending, ordered by put_in_owned_order; the naming
 * and path steps look up handles in document.objects instead. Entities are held by shared
 * pointers, so a step that changes one already in the document calls make_unique first. The
 * pending pieces are reset only at the end, because both placing steps read the same owner lists,
 * links and sequence ends.
 */
#include "zaruziru/io/dwg/dwg_document_builder/post_pass.hpp"

#include "zaruziru/entities/records.hpp"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace zaruziru {

namespace {

// With another holder of the entity, only this pointer moves to a copy and the other holder does
// not see the change. Pointers taken from the entity earlier may then belong to the old one, so
// callers fetch theirs again afterwards.
void make_unique(EntityPtr& e) {
  if (e.use_count() > 1) e = e->clone();
}

// Puts the records an owner holds in the order its record lists them (records are decoded in
// handle order, which need not be the owner's: an inserted vertex or a re-ordered attribute takes
// a later handle). From AC1018 the owner lists every record; before, it names the first and the
// last, and each record the next one. Records the list does not reach follow in record order.
template <class Piece, class HandleOf>
void put_in_owned_order(std::vector<Piece>& pieces, Handle owner, const PendingPieces& pending, HandleOf handle_of) {
  const auto found = pending.owned.find(owner);
  if (pieces.size() < 2 || found == pending.owned.end() || found->second.handles.empty()) return;
  const record_lists::OwnedRecords& owned = found->second;
  std::unordered_map<Handle, std::size_t> rank;
  if (!owned.first_and_last) {
    // A handle listed twice keeps its first place, since emplace does not replace an entry.
    for (std::size_t i = 0; i < owned.handles.size(); ++i) rank.emplace(owned.handles[i], i);
  } else {
    // The walk starts at the first handle and follows next_links. It ends at the last handle, at a
    // missing link, or at a handle that is not held or was already taken. With first 10, last 12
    // and links 10 to 15, 15 to 11 and 11 to 12, the order is 10, 15, 11, 12.
    std::unordered_set<Handle> held;
    for (const Piece& piece : pieces) held.insert(handle_of(piece));
    const Handle last = owned.handles.back();
    // Each record is taken once, so that a loop of links ends.
    for (Handle at = owned.handles.front(); held.erase(at);) {
      rank.emplace(at, rank.size());
      const auto next = pending.next_links.find(at);
      if (at == last || next == pending.next_links.end()) break;
      at = next->second;
    }
  }
  // Pieces without a rank all get the same value, so the stable sort leaves them in record order
  // among themselves.
  const auto rank_of = [&](const Piece& piece) {
    const auto r = rank.find(handle_of(piece));
    return r == rank.end() ? rank.size() : r->second;
  };
  // Pieces already in order are left alone, which spares the sort's buffer and moves.
  if (std::ranges::is_sorted(pieces, {}, rank_of)) return;
  std::ranges::stable_sort(pieces, {}, rank_of);
}

// Works through a generic visitor, so every alternative of PendingVertex needs a `handle` member.
Handle vertex_handle(const PendingVertex& v) {
  return std::visit([](const auto& piece) { return piece.handle; }, v);
}

// Expects the vertices in their final order. Each kind of polyline takes only the pieces that fit
// it and passes over the others. The polyface branch moves data out of the pieces, so the list is
// not to be used again afterwards.
void join_vertices(AnyEntity& polyline, Handle handle, std::vector<PendingVertex>& vertices,
                   const PendingPieces& pending) {
  if (auto* p = polyline.get_if<Polyline2D>()) {
    // Vertices the head already carried are dropped, so that only the gathered ones remain.
    p->vertices.clear();
    for (const PendingVertex& v : vertices) {
      const auto* in = std::get_if<PendingVertex2d>(&v);
      if (!in) continue;
      const DwgVertex2d& d = in->values;
      p->vertices.push_back(
          Vertex2D{d.point, d.start_width, d.end_width, d.bulge, d.tangent_direction, d.vertex_id, d.flags, in->handle});
    }
  } else if (auto* p3 = polyline.get_if<Polyline3D>()) {
    p3->vertices.clear();
    for (const PendingVertex& v : vertices) {
      const auto* in = std::get_if<PendingVertex3d>(&v);
      if (!in) continue;
      p3->vertices.push_back(Vertex3D{in->common.layer, in->handle, in->point, in->flags});
    }
  } else if (auto* mesh = polyline.get_if<PolygonMesh>()) {
    mesh->vertices.clear();
    for (const PendingVertex& v : vertices) {
      const auto* in = std::get_if<PendingVertex3d>(&v);
      if (!in) continue;
      PolygonMeshVertex vertex;
      // Of the piece's common data only the handle is carried over; the rest of vertex.common
      // keeps its defaults.
      vertex.common.handle = in->handle;
      vertex.location = in->point;
      // Kept as the record held it (other programs write 64), so that a save writes it back.
      vertex.flags = in->flags;
      mesh->vertices.push_back(std::move(vertex));
    }
  } else if (auto* face_mesh = polyline.get_if<PolyfaceMesh>()) {
    // Vertices and faces arrive mixed in one list and are split here, each keeping its relative
    // order. Faces refer to vertices by position, so changing the order of the vertices would
    // change the faces.
    for (PendingVertex& v : vertices) {
      if (auto* in = std::get_if<PendingVertex3d>(&v)) {
        PolyfaceMeshVertex vertex;
        vertex.common = std::move(in->common);
        vertex.location = in->point;
        // Clears the bit of value 4 and keeps the others: 196 becomes 192.
        vertex.flags = static_cast<std::int16_t>(in->flags & ~4);
        face_mesh->vertices.push_back(std::move(vertex));
      } else if (auto* face = std::get_if<PendingFaceIndices>(&v)) {
        PolyfaceFace out;
        out.common = std::move(face->common);
        out.vertex_indices = face->indices;
        face_mesh->faces.push_back(std::move(out));
      }
    }
  }
  // The polyline keeps the handle of its sequence end, so that a save gives the record the same one.
  if (auto seqend = pending.seqends.find(handle); seqend != pending.seqends.end()) {
    if (auto* p = polyline.get_if<Polyline2D>()) p->seqend_handle = seqend->second;
    else if (auto* p3 = polyline.get_if<Polyline3D>()) p3->seqend_handle = seqend->second;
    else if (auto* mesh = polyline.get_if<PolygonMesh>()) mesh->seqend_handle = seqend->second;
    else if (auto* face_mesh = polyline.get_if<PolyfaceMesh>()) face_mesh->seqend_handle = seqend->second;
  }
}

void place_polylines(DwgBuildState& state, Document& document) {
  PendingPieces& pending = state.pending;
  for (auto& [handle, polyline] : pending.polylines) {
    // extract takes the list out of the map, so it is joined to one head only, even if two heads
    // have the same handle.
    if (auto node = pending.vertices.extract(handle)) {
      put_in_owned_order(node.mapped(), handle, pending, vertex_handle);
      join_vertices(*polyline, handle, node.mapped(), pending);
    }
    // The pointer is given away here, so the vertices must be joined before this line.
    document.add_entity_keep_handle(std::move(polyline));
    // Heads are counted here because commit_record_batch counts just the batch's entities and
    // objects, not its pending pieces.
    state.records_processed = saturating_add(state.records_processed, 1);
  }
  pending.polylines.clear();
  // What is left belongs to owners that were not among the gathered heads, and is dropped.
  pending.vertices.clear();
}

void place_attributes(DwgBuildState& state, Document& document) {
  PendingPieces& pending = state.pending;
  if (pending.attributes.empty()) return;
  for (EntityPtr& e : document.entities) {
    if (!e || e->kind() != EntityKind::Insert) continue;
    const Handle h = e->handle();
    // The list leaves the map with its first taker: of two inserts with the same handle, the one
    // earlier in the document gets the attributes.
    auto node = pending.attributes.extract(h);
    if (node) {
      make_unique(e);
      put_in_owned_order(node.mapped(), h, pending, [](const AttributeEntity& a) { return a.handle(); });
      e->get_if<Insert>()->attributes = std::move(node.mapped());
    }
    if (!pending.seqends.empty()) {
      if (auto seqend = pending.seqends.find(h); seqend != pending.seqends.end()) {
        // If attributes were placed just above, the entity is no longer shared and this call
        // changes nothing.
        make_unique(e);
        e->get_if<Insert>()->seqend_handle = seqend->second;
      }
    }
  }
  pending.attributes.clear();
}

void name_mline_styles(Document& document) {
  // Points at the names inside the style objects instead of copying them, which holds as long as
  // document.objects is not changed in this function.
  std::unordered_map<Handle, const std::string*> names;
  for (const auto& [h, object] : document.objects)
    if (const auto* style = object->get_if<MLineStyle>()) names.emplace(h, &style->name);
  if (names.empty()) return;
  for (EntityPtr& e : document.entities) {
    const auto* mline = e ? e->get_if<MLine>() : nullptr;
    if (!mline || !mline->style_handle) continue;
    const auto name = names.find(*mline->style_handle);
    // A handle that leads to no style leaves the entity's style name as it was.
    if (name == names.end()) continue;
    // `mline` may point into the shared entity, so the write below fetches the MLine again after
    // this call.
    make_unique(e);
    e->get_if<MLine>()->style_name = *name->second;
  }
}

// Dictionaries are walked in handle order and their entries in order; the first entry that names a
// group gives it its name.
void name_groups(Document& document) {
  // Names are gathered in full before a group is changed, so the loop over document.objects only
  // reads. emplace keeps the first name found for a group.
  std::map<Handle, std::string> names;
  for (const auto& [h, object] : document.objects) {
    const auto* dictionary = object->get_if<Dictionary>();
    if (!dictionary) continue;
    for (const NamedHandle& entry : dictionary->entries) {
      const CadObject* target = document.get_object(entry.handle);
      if (target && target->kind() == ObjectKind::Group) names.emplace(entry.handle, entry.name);
    }
  }
  for (auto& [h, name] : names)
    if (auto* group = document.get_object_as_mut<Group>(h)) group->name = std::move(name);
}

void fill_image_paths(Document& document) {
  std::unordered_map<Handle, const std::string*> paths;
  for (const auto& [h, object] : document.objects)
    if (const auto* definition = object->get_if<ImageDefinition>()) paths.emplace(h, &definition->file_name);
  if (paths.empty()) return;
  for (EntityPtr& e : document.entities) {
    const auto* image = e ? e->get_if<RasterImage>() : nullptr;
    // Only an image without a file name is filled in; a name it already has stays, even if its
    // definition holds another.
    if (!image || !image->image_file.empty() || !image->image_def_handle) continue;
    const auto path = paths.find(*image->image_def_handle);
    if (path == paths.end()) continue;
    make_unique(e);
    e->get_if<RasterImage>()->image_file = *path->second;
  }
}

}  // namespace

// All batches must have been committed before this runs: a piece that arrived later would find its
// owner already placed and the pending lists emptied.
void run_post_pass(DwgBuildState& state, Document& document) {
  const PerfTimer timer(state.perf);
  place_polylines(state, document);
  place_attributes(state, document);
  name_mline_styles(document);
  name_groups(document);
  document.name_xrecords();
  document.apply_advanced_materials();
  fill_image_paths(document);
  // Also drops the owner lists, links and sequence ends, which the steps above only read.
  state.pending = PendingPieces{};
  state.perf_line("[perf] dwg-build post={:.1f}ms", timer.elapsed_ms());
}

}  // namespace zaruziru
