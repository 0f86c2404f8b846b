#include "zaruziru/fields/field_codes.hpp"

#include "zaruziru/document/document.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/embedded/mtext_format/number_syntax.hpp"

namespace zaruziru {

std::optional<Handle> field_owner(const Document& doc, Handle h) {
  if (auto it = doc.fields.find(h); it != doc.fields.end()) return it->second.owner;
  const CadObject* object = doc.get_object(h);
  if (object && (object->is<Dictionary>() || object->is<UnknownObject>())) return object->owner_handle;
  return std::nullopt;
}

std::vector<const FieldRecord*> child_fields(const Document& doc, const FieldRecord& record) {
  std::vector<const FieldRecord*> out;
  for (const auto& [h, r] : doc.fields)
    if (r.owner == record.handle) out.push_back(&r);
  return out;
}

std::optional<std::size_t> find_format_marker(std::string_view code) {
  auto pos = code.find("\\f ");
  if (pos == std::string_view::npos) return std::nullopt;
  return pos;
}

std::string format_after_marker(std::string_view code, std::size_t position) {
  std::string_view rest = position + 3 <= code.size() ? code.substr(position + 3) : std::string_view();
  rest = trim_unicode_whitespace(rest);
  while (!rest.empty() && rest.front() == '"') rest.remove_prefix(1);
  while (!rest.empty() && rest.back() == '"') rest.remove_suffix(1);
  return std::string(rest);
}

std::optional<std::string_view> text_between(std::string_view text, std::string_view start, std::string_view end) {
  auto a = text.find(start);
  if (a == std::string_view::npos) return std::nullopt;
  a += start.size();
  auto b = text.find(end, a);
  if (b == std::string_view::npos) return std::nullopt;
  return text.substr(a, b - a);
}

VariableCode split_variable_code(std::string_view code) {
  if (code.starts_with("\\AcVar ")) code.remove_prefix(7);
  code = trim_unicode_whitespace(code);
  VariableCode out;
  if (auto marker = find_format_marker(code)) {
    out.name = std::string(trim_unicode_whitespace(code.substr(0, *marker)));
    out.format = format_after_marker(code, *marker);
  } else {
    out.name = std::string(code);
    out.format = "yyyy/MM/dd";
  }
  return out;
}

std::optional<PropertyCode> split_property_code(std::string_view code) {
  auto index_text = text_between(code, "_ObjIdx ", ">%");
  if (!index_text) return std::nullopt;
  auto index = parse_u64(trim_unicode_whitespace(*index_text));
  if (!index) return std::nullopt;
  auto first = code.find(").");
  if (first == std::string_view::npos) return std::nullopt;
  std::string_view piece = code.substr(first + 2);
  if (auto next = piece.find(")."); next != std::string_view::npos) piece = piece.substr(0, next);
  if (auto cut = piece.find_first_of("\\ "); cut != std::string_view::npos) piece = piece.substr(0, cut);
  piece = trim_unicode_whitespace(piece);
  if (piece.empty()) return std::nullopt;
  PropertyCode out;
  out.object_index = static_cast<std::size_t>(*index);
  if (*index > SIZE_MAX) return std::nullopt;
  out.property = std::string(piece);
  if (auto marker = find_format_marker(code)) out.format = format_after_marker(code, *marker);
  return out;
}

std::string formula_text(std::string_view code) {
  if (code.starts_with("\\AcExpr ")) code.remove_prefix(8);
  code = trim_unicode_whitespace(code);
  if (code.size() > 1 && code.front() == '(' && code.back() == ')') {
    code = code.substr(1, code.size() - 2);
    code = trim_unicode_whitespace(code);
  }
  return std::string(code);
}

std::string diesel_text(std::string_view code) {
  if (code.starts_with("\\AcDiesel ")) code.remove_prefix(10);
  return std::string(trim_unicode_whitespace(code));
}

const FieldRecord* find_entity_field(const Document& doc, Handle entity) {
  for (const auto& [h, record] : doc.fields) {
    if (record.evaluator_id != "_text") continue;
    Handle current = record.owner;
    for (int step = 1; step <= 12; ++step) {
      auto owner = field_owner(doc, current);
      if (!owner) {
        if (current == entity) return &record;
        break;
      }
      current = *owner;
    }
  }
  return nullptr;
}

}  // namespace zaruziru
