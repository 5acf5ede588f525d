#pragma once

#include <exception>
#include <string>

// The one failure of a conversion run. The kind says what went wrong; the
// message is the text the user sees, made once here and carried unchanged to
// the window's message box or the command line's standard error.
enum class ConversionErrorKind { NotANumber, DivisionByZero, InvalidOperation, Overflow };

// A failure's message as the user is shown it: a full stop is added when the
// message ends in a character after "." in code order.
//   "Floating point overflow" -> "Floating point overflow."   "" -> ""
std::string ShownMessage(std::string message);

class ConversionError : public std::exception {
 public:
  ConversionError(ConversionErrorKind kind, std::string message)
      : m_kind(kind), m_message(std::move(message)) {}

  ConversionErrorKind kind() const noexcept { return m_kind; }
  const char* what() const noexcept override { return m_message.c_str(); }
  // The whole message; unlike what(), not cut short by a NUL byte in the
  // text it names.
  const std::string& message() const noexcept { return m_message; }

  // "'abc' is not a valid floating point value"
  static ConversionError NotANumber(const std::string& text);
  // "'2147483648' is not a valid integer value"
  static ConversionError NotAnInteger(const std::string& text);
  static ConversionError DivisionByZero();
  static ConversionError InvalidOperation();
  static ConversionError Overflow();

 private:
  ConversionErrorKind m_kind;
  std::string m_message;
};
