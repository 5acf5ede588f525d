/*
 * Pairs each kind of engine failure with its wording and finishes a message for display.
 */
#include "engine/conversion_error.h"

std::string ShownMessage(std::string message) {
  // The cast keeps bytes from 0x80 up above '.' where char is signed; a message ending in ')' gets
  // no full stop.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

ConversionError ConversionError::NotANumber(const std::string& text) {
  return {ConversionErrorKind::NotANumber, "'" + text + "' is not a valid floating point value"};
}

// Shares its kind with the method above, so only the message tells them apart.
ConversionError ConversionError::NotAnInteger(const std::string& text) {
  return {ConversionErrorKind::NotANumber, "'" + text + "' is not a valid integer value"};
}

ConversionError ConversionError::DivisionByZero() {
  return {ConversionErrorKind::DivisionByZero, "Floating point division by zero"};
}

ConversionError ConversionError::InvalidOperation() {
  return {ConversionErrorKind::InvalidOperation, "Invalid floating point operation"};
}

ConversionError ConversionError::Overflow() {
  return {ConversionErrorKind::Overflow, "Floating point overflow"};
}
