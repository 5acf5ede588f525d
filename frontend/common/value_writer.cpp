#include "frontend/common/value_writer.h"

nlohmann::ordered_json& JsonWriter::place(nlohmann::ordered_json value) {
  if (m_open.empty()) return m_root = std::move(value);
  nlohmann::ordered_json& parent = *m_open.back();
  if (parent.is_array()) {
    parent.push_back(std::move(value));
    return parent.back();
  }
  return parent[m_key] = std::move(value);
}

std::string JsonText(const std::function<void(ValueWriter&)>& write, JsonLayout layout) {
  JsonWriter json;
  write(json);
  const int indent = layout == JsonLayout::Indented ? 2 : -1;
  return json.take().dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
