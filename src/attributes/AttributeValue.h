#pragma once
// Reads and writes an attribute's value by its type. The attribute tree, the editors and the
// camera setup export and load all go through here: the one place that knows which library
// call reads or writes which type.

#include "camlib/CameraLibrary.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

// string and enumeration: std::string; unsigned: uint32_t; float: float; signed: int64_t; boolean: bool.
using AttributeValue = std::variant<std::string, uint32_t, float, int64_t, bool>;

// nullopt when the read fails or the type carries no value (commands, unknown codes).
// Texts are read into a buffer of textBufferSize bytes; a longer text comes back cut.
std::optional<AttributeValue> ReadAttributeValue(camlib::CameraLibrary& library, camlib::CameraHandle handle,
                                                 const char* name, uint32_t type, uint32_t textBufferSize);

// Writes the value with the call of the attribute's type: a text to a string or an
// enumeration, each other type its own value. ErrWrongType when the value is not of the
// type's kind, or the type carries no value.
camlib::ErrorCode WriteAttributeValue(camlib::CameraLibrary& library, camlib::CameraHandle handle,
                                      const char* name, uint32_t type, const AttributeValue& value);
