#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

// A tree of objects, arrays and plain values, written once in order: the
// shape of every result (a match, a batch line, a fixture, the ratings, a
// backtest, the walk) that rara-cli's JSON and the Python module's dicts
// are both made from, so the two cannot differ in a key or a type. The
// Python module builds its objects straight from these calls; going through
// a JSON value first cost ten times the run itself for a match with every
// market.
//
// Each value is written after its key inside an object, or as the next
// element inside an array. Whole numbers stay whole (JSON 3, Python int) and
// doubles stay doubles (3.0, float); a double that is not finite is null,
// as JSON has no other word for it.
class ValueWriter {
 public:
  virtual ~ValueWriter() = default;

  virtual void beginObject() = 0;
  virtual void beginArray() = 0;
  virtual void end() = 0;
  virtual void key(std::string_view name) = 0;
  virtual void number(double value) = 0;
  virtual void whole(std::int64_t value) = 0;
  virtual void text(std::string_view value) = 0;
  virtual void truth(bool value) = 0;
  virtual void null() = 0;

  // A value of any of the kinds above; an empty optional is null.
  template <typename T>
  void value(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
      truth(v);
    } else if constexpr (std::is_integral_v<T>) {
      whole(static_cast<std::int64_t>(v));
    } else if constexpr (std::is_floating_point_v<T>) {
      number(static_cast<double>(v));
    } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
      null();
    } else if constexpr (requires { v.has_value(); *v; }) {
      if (v) {
        value(*v);
      } else {
        null();
      }
    } else {
      text(std::string_view(v));
    }
  }

  template <typename T>
  void field(std::string_view name, const T& v) {
    key(name);
    value(v);
  }

  // An object or an array that ends when the scope does.
  class Scope {
   public:
    explicit Scope(ValueWriter& writer) : m_writer(writer) {}
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope() { m_writer.end(); }

   private:
    ValueWriter& m_writer;
  };
  [[nodiscard]] Scope object() {
    beginObject();
    return Scope(*this);
  }
  [[nodiscard]] Scope object(std::string_view name) {
    key(name);
    return object();
  }
  [[nodiscard]] Scope array() {
    beginArray();
    return Scope(*this);
  }
  [[nodiscard]] Scope array(std::string_view name) {
    key(name);
    return array();
  }
};

// The tree as one JSON value: what JsonText prints, and what a test reads.
// A key written twice in one object keeps its first place and its last
// value, as a Python dict does.
class JsonWriter final : public ValueWriter {
 public:
  void beginObject() override { m_open.push_back(&place(nlohmann::ordered_json::object())); }
  void beginArray() override { m_open.push_back(&place(nlohmann::ordered_json::array())); }
  void end() override { m_open.pop_back(); }
  void key(std::string_view name) override { m_key.assign(name); }
  void number(double value) override { place(value); }
  void whole(std::int64_t value) override { place(value); }
  void text(std::string_view value) override { place(std::string(value)); }
  void truth(bool value) override { place(value); }
  void null() override { place(nullptr); }

  // The tree written so far: null before the first value.
  nlohmann::ordered_json take() { return std::move(m_root); }

 private:
  nlohmann::ordered_json& place(nlohmann::ordered_json value);

  nlohmann::ordered_json m_root;
  std::vector<nlohmann::ordered_json*> m_open;
  std::string m_key;
};

// How rara-cli lays out JSON: a whole result indented by two for a reader,
// or one value on one line for JSON Lines.
enum class JsonLayout { Indented, OneLine };

// What `write` writes, as rara-cli prints it: without the final line break,
// doubles in their shortest form that reads back the same (3.0 stays 3.0),
// and bytes that are not UTF-8 as U+FFFD, so that a file's stray byte never
// stops a run.
//   {"a": [1, 0.5, NaN]}, OneLine -> {"a":[1,0.5,null]}
std::string JsonText(const std::function<void(ValueWriter&)>& write, JsonLayout layout);
