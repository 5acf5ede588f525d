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

void WriteJson(ValueWriter& out, const nlohmann::ordered_json& value) {
  using Type = nlohmann::ordered_json::value_t;
  switch (value.type()) {
    case Type::object: {
      const auto object = out.object();
      for (const auto& [key, member] : value.items()) {
        out.key(key);
        WriteJson(out, member);
      }
      return;
    }
    case Type::array: {
      const auto array = out.array();
      for (const auto& element : value) WriteJson(out, element);
      return;
    }
    case Type::string: return out.text(value.get_ref<const std::string&>());
    case Type::boolean: return out.truth(value.get<bool>());
    case Type::number_integer: return out.whole(value.get<std::int64_t>());
    case Type::number_unsigned: return out.whole(static_cast<std::int64_t>(value.get<std::uint64_t>()));
    case Type::number_float: return out.number(value.get<double>());
    case Type::null:
    case Type::binary:  // never in rara's JSON
    case Type::discarded: return out.null();
  }
}
