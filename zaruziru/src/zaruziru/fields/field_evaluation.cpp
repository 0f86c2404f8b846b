#include "zaruziru/fields/field_evaluation.hpp"

#include "zaruziru/document/document.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/embedded/mtext_format/number_syntax.hpp"
#include "zaruziru/fields/diesel.hpp"
#include "zaruziru/fields/field_codes.hpp"
#include "zaruziru/fields/field_format.hpp"
#include "zaruziru/fields/field_limits.hpp"
#include "zaruziru/fields/table_formula.hpp"

namespace zaruziru {

namespace {

std::optional<std::string> evaluate_at_depth(const Document& doc, const FieldRecord& record, Handle context,
                                             const FieldValueProvider& provider, int depth);

// "%<...\_FldIdx N>%" placeholders replaced by the values of the children, in ascending handle order.
std::optional<std::string> evaluate_composite(const Document& doc, const FieldRecord& record, Handle context,
                                              const FieldValueProvider& provider, int depth) {
  // A composite field may reach itself through its children in a malformed drawing.
  if (depth >= kMaxFieldNesting) return std::nullopt;
  std::string_view code = record.field_code;
  std::vector<const FieldRecord*> children;
  bool children_known = false;
  std::string out;
  std::size_t pos = 0;
  while (true) {
    auto open = code.find("%<", pos);
    if (open == std::string_view::npos) {
      out.append(code.substr(pos));
      break;
    }
    out.append(code.substr(pos, open - pos));
    auto close = code.find(">%", open + 2);
    if (close == std::string_view::npos) {
      out.append(code.substr(open));
      break;
    }
    std::string_view inner = code.substr(open + 2, close - open - 2);
    if (inner.find("_FldIdx") == std::string_view::npos) return std::nullopt;
    auto space = inner.rfind(' ');
    std::string_view index_text = space == std::string_view::npos ? inner : inner.substr(space + 1);
    auto index = parse_u64(trim_unicode_whitespace(index_text));
    if (!children_known) {
      children = child_fields(doc, record);
      children_known = true;
    }
    if (!index || *index >= children.size()) return std::nullopt;
    auto value = evaluate_at_depth(doc, *children[static_cast<std::size_t>(*index)], context, provider, depth + 1);
    if (!value) return std::nullopt;
    out.append(*value);
    if (out.size() > kMaxFieldTextBytes) return std::nullopt;
    pos = close + 2;
  }
  if (out.size() > kMaxFieldTextBytes) return std::nullopt;
  return out;
}

std::optional<std::string> nonempty_trimmed(std::string_view text) {
  text = trim_unicode_whitespace(text);
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

std::optional<std::string> evaluate_variable(const Document& doc, const FieldRecord& record,
                                             const FieldValueProvider& provider) {
  VariableCode v = split_variable_code(record.field_code);
  const std::string& n = v.name;
  if (n == "Date" || n == "PlotDate")
    return format_field_date(julian_to_date_time(provider.current_julian_date()), v.format);
  if (n == "CreateDate") return format_field_date(julian_to_date_time(doc.header.tdcreate), v.format);
  if (n == "SaveDate") return format_field_date(julian_to_date_time(doc.header.tdupdate), v.format);
  if (n == "Login") return provider.login_name();
  const SummaryInfo& s = doc.summary_info;
  if (n == "Title") return nonempty_trimmed(s.title);
  if (n == "Subject") return nonempty_trimmed(s.subject);
  if (n == "Author") return nonempty_trimmed(s.author);
  if (n == "Keywords") return nonempty_trimmed(s.keywords);
  if (n == "Comments") return nonempty_trimmed(s.comments);
  if (n == "RevisionNumber") return nonempty_trimmed(s.revision_number);
  if (n == "HyperlinkBase") return nonempty_trimmed(s.hyperlink_base);
  if (n == "LastSavedBy") {
    if (auto own = nonempty_trimmed(s.last_saved_by)) return own;
    return nonempty_trimmed(doc.header.lastsavedby);
  }
  if (n == "Filename" || n == "FileName") {
    if (!doc.source_path) return std::nullopt;
    std::string_view path = *doc.source_path;
    auto cut = path.find_last_of("/\\");
    return nonempty_trimmed(cut == std::string_view::npos ? path : path.substr(cut + 1));
  }
  if (n == "FilePath") {
    if (!doc.source_path) return std::nullopt;
    return nonempty_trimmed(*doc.source_path);
  }
  for (const auto& [name, value] : s.custom_properties)
    if (ascii_iequals(name, n)) return nonempty_trimmed(value);
  return std::nullopt;
}

std::optional<std::string> evaluate_property(const Document& doc, const FieldRecord& record) {
  auto code = split_property_code(record.field_code);
  if (!code || code->object_index >= record.object_handles.size()) return std::nullopt;
  const Handle target = record.object_handles[code->object_index];
  for (const auto& e : doc.entities) {
    if (!e || e->kind() == EntityKind::Block || e->kind() == EntityKind::BlockEnd) continue;
    if (e->handle() != target) continue;
    ObjectPropertyValue value = object_property_value(*e, code->property);
    if (value.kind == ObjectPropertyValue::Kind::None) return std::nullopt;
    return format_property_value(value, code->format);
  }
  return std::nullopt;
}

std::optional<std::string> evaluate_at_depth(const Document& doc, const FieldRecord& record, Handle context,
                                             const FieldValueProvider& provider, int depth) {
  const std::string& id = record.evaluator_id;
  if (id == "_text") return evaluate_composite(doc, record, context, provider, depth);
  if (id == "AcVar") return evaluate_variable(doc, record, provider);
  if (id.starts_with("AcObjProp")) return evaluate_property(doc, record);
  if (id == "AcExpr") return evaluate_table_formula(doc, formula_text(record.field_code), context);
  if (id == "AcDiesel") return evaluate_diesel(doc, diesel_text(record.field_code), provider);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> evaluate_field(const Document& doc, const FieldRecord& record, Handle context,
                                          const FieldValueProvider& provider) {
  auto value = evaluate_at_depth(doc, record, context, provider, 0);
  if (value && value->size() > kMaxFieldTextBytes) return std::nullopt;
  return value;
}

std::optional<std::string> evaluate_field_by_handle(const Document& doc, Handle field, Handle context,
                                                    const FieldValueProvider& provider) {
  auto it = doc.fields.find(field);
  if (it == doc.fields.end()) return std::nullopt;
  return evaluate_field(doc, it->second, context, provider);
}

std::optional<std::string> evaluate_entity_field(const Document& doc, Handle entity,
                                                 const FieldValueProvider& provider) {
  const FieldRecord* record = find_entity_field(doc, entity);
  if (!record) return std::nullopt;
  return evaluate_field(doc, *record, entity, provider);
}

}  // namespace zaruziru
